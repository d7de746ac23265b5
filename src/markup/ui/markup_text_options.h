#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class MarkupAlignButton;
class MarkupModel;
class QMenu;
class QToolButton;

// The text formatting row: the font, background and size menus, smaller and larger, bold,
// italic and underline, the four alignments and the three vertical positions. Every control
// goes through the model's text styling, which decides whether the change goes to the
// selected characters, the whole text or the typing attributes; the row shows the current
// values at each change of the model.
class MarkupTextOptions final : public QWidget {
    Q_OBJECT
public:
    // `fontNames`: the families offered, an absent one standing for the system font.
    MarkupTextOptions(MarkupModel& model, QList<std::optional<QString>> fontNames,
                      QWidget* parent = nullptr);

    QToolButton* fontButton() const { return m_font; }
    QToolButton* backgroundButton() const { return m_background; }
    QToolButton* sizeButton() const { return m_size; }
    // A toggle or alignment button by its help text.
    MarkupAlignButton* button(const QString& help) const;
    // The sizes of the size menu.
    static const QList<int>& sizes();
    // The size "Smaller" and "Larger" give from `current`.
    static int smaller(qint64 current);
    static int larger(qint64 current);

    void refresh();

private:
    MarkupAlignButton* addButton(class QHBoxLayout* layout, const QString& symbol,
                                 const QString& help);

    MarkupModel& m_model;
    QList<std::optional<QString>> m_fontNames;
    QToolButton* m_font = nullptr;
    QToolButton* m_background = nullptr;
    QToolButton* m_size = nullptr;
    QList<MarkupAlignButton*> m_buttons;
};
