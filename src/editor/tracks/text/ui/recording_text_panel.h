#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/text/recording_text.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The text inspector: the sidebar shows it in place of its tabs while a text is selected. A
// header with "Done", then the sections that edit the text (its words, layout and card, style
// preset, font, colour, the lines after the first, background, effects and animation) and a
// button deleting it. Pickers, tiles, swatches and buttons are one undo step each; sliders are
// live while dragged and one step when let go; colour wells are live until the next step; the
// words typed are one step once the field loses the keyboard. The panel belongs to one text
// and shows only its header once that text is gone. Main thread.
class RecordingTextPanel final : public QWidget {
    Q_OBJECT

public:
    RecordingTextPanel(RecordingEditorModel& model, const QUuid& text, QWidget* parent = nullptr);

    const QUuid& text() const { return text_; }
    std::optional<RecordingText> current() const;
    const QString& draft() const { return draft_; }

    // "120 %" for 1.2, "0.4 s" for 0.4, "45°" for 44.5, in the user's locale.
    static QString percent(double value);
    static QString seconds(double value);
    static QString degrees(double value);
    // Whether words hold a line break of any kind.
    static bool hasLineBreak(const QString& words);

    // The controls, found by their object names (tests, accessibility): "done", "words",
    // "delete"; sections "section-<title>"; segments "layout-<n>", "fill-<n>", "align-<n>",
    // "arrow-<n>"; pickers "font", "weight", "cardBackground", "entrance", "exit"; the stepper
    // "cardLength"; tiles "style-<n>", "background-<n>"; swatches "colour-<n>", "gradient-<n>",
    // "cardColour-<n>", "cardGradient-<n>"; sliders "slider-<name>" with "value-<name>"; wells
    // "well-<name>"; "sameColour"; the rows "row-<name>".

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After the controls took the text's values.
    void refreshed();

private:
    using Read = std::function<double(const RecordingText&)>;
    using Write = std::function<void(RecordingText&, double)>;
    using ReadColour = std::function<RecordingColour(const RecordingText&)>;
    using WriteColour = std::function<void(RecordingText&, const RecordingColour&)>;

    QWidget* section(const QString& name, const QString& title);
    QWidget* labelled(const QString& title, QWidget* content);
    QWidget* slider(const QString& name, double low, double high, Read read, Write write,
                    std::function<QString(double)> format);
    QWidget* colourRow(const QString& name, const QString& title, ReadColour read, WriteColour write);
    QToolButton* well(const QString& name, const QString& title, ReadColour read, WriteColour write);
    QWidget* swatches(const QString& name, ReadColour read, std::function<void(RecordingText&, const RecordingColour&)> write);
    QWidget* gradients(const QString& name, bool corners, std::function<RecordingGradient(const RecordingText&)> read,
                       std::function<void(RecordingText&, const RecordingGradient&)> write);
    QWidget* segments(const QString& name, const QString& title, const std::vector<std::pair<QString, QString>>& items,
                      std::function<int(const RecordingText&)> read, std::function<void(int)> chosen);
    QWidget* animationRow(const QString& name, const QString& title, RecordingTextAnimation RecordingText::* path);
    void buildContent(QVBoxLayout* column);
    void buildLayout(QVBoxLayout* column);
    void buildStyle(QVBoxLayout* column);
    void buildFont(QVBoxLayout* column);
    void buildColour(QVBoxLayout* column);
    void buildRoleLines(QVBoxLayout* column);
    void buildBackground(QVBoxLayout* column);
    void buildEffects(QVBoxLayout* column);
    void buildAnimation(QVBoxLayout* column);
    // The shown values follow the model's text.
    void shows(std::function<void(const RecordingText&)> show) { shows_.push_back(std::move(show)); }
    void refresh();
    void focusIfNew();
    // Each change of a control: one step, or live.
    void change(bool live, const std::function<void(RecordingText&)>& edit);
    void liveColour(const WriteColour& write, const RecordingColour& colour);

    RecordingEditorModel& model_;
    QUuid text_;
    QString draft_;
    bool refreshing_ = false;
    QScrollArea* scroll_ = nullptr;
    QPlainTextEdit* words_ = nullptr;
    std::vector<std::function<void(const RecordingText&)>> shows_;
};
