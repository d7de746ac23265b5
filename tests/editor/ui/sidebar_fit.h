// What of a sidebar panel is cut off, for the tests that lay panels out in the editor's
// 286-point column.
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

namespace editor_testing {

// What of the shown panel is cut off, one line each: a text wider than its label or button,
// a control reaching past the column or past a box around it, a box scrolling sideways.
inline QStringList sidebarCuts(QWidget& column)
{
    QStringList found;
    const auto name = [](const QWidget* w) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            text = combo->currentText();
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40), w->objectName());
    };
    for (QWidget* w : column.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&column) || w->width() <= 0)
            continue;
        // A tile that draws its own name says whether the name is whole.
        if (w->property("labelCut").toBool())
            found << name(w) + QStringLiteral(" shows its name cut");
        if (const auto* area = qobject_cast<const QScrollArea*>(w))
            if (area->horizontalScrollBar()->isVisible())
                found << name(w) + QStringLiteral(" scrolls sideways");
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w);
        if (!control || qobject_cast<QScrollBar*>(w))
            continue;
        // Inside every box around it, across (a scrolled box may hold more than it shows
        // down, not across).
        const QRect own(w->mapTo(&column, QPoint(0, 0)), w->size());
        for (QWidget* box = w->parentWidget(); box; box = box->parentWidget()) {
            const QRect around(box->mapTo(&column, QPoint(0, 0)), box->size());
            if (own.left() < around.left() - 1 || own.right() > around.right() + 1) {
                found << name(w) + QStringLiteral(" reaches past %1 (%2..%3 in %4..%5)")
                                       .arg(QString::fromLatin1(box->metaObject()->className()))
                                       .arg(own.left())
                                       .arg(own.right())
                                       .arg(around.left())
                                       .arg(around.right());
                break;
            }
            if (box == &column)
                break;
        }
        // Its text whole: one line that fits, or wrapped.
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->sizeHint().width() > label->width() + 1)
                found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(label->width()).arg(label->sizeHint().width());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // (A tile drawing its own name fits it to its size and says so, above.)
            if (!button->text().isEmpty() && !button->property("labelCut").isValid() &&
                button->sizeHint().width() > button->width() + 1)
                found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(button->width()).arg(button->sizeHint().width());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (combo->minimumSizeHint().width() > combo->width() + 1)
                found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(combo->width()).arg(combo->minimumSizeHint().width());
        }
    }
    return found;
}

} // namespace editor_testing

namespace editor_testing {

// The program's French texts and numbers while it lives (panels made meanwhile speak French).
class InFrench {
public:
    explicit InFrench(bool on) : on_(on)
    {
        if (!on_ || !translator_.load(QStringLiteral(":/i18n/tavelin_fr.qm")))
            return;
        QCoreApplication::installTranslator(&translator_);
        QLocale::setDefault(QLocale(QLocale::French));
    }
    ~InFrench()
    {
        if (!on_)
            return;
        QCoreApplication::removeTranslator(&translator_);
        QLocale::setDefault(QLocale(QLocale::English));
    }
    InFrench(const InFrench&) = delete;
    InFrench& operator=(const InFrench&) = delete;

private:
    bool on_;
    QTranslator translator_;
};

} // namespace editor_testing
