#pragma once

// The Mac's own words (its keys' signs, its programs and places) in what a window or a menu
// shows, for the tests of the texts shown where the desktop is not the Mac's. Widget tests only.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

namespace testing_support {

// Whether `text` names one of the Mac's things: Cmd, ⌘, ⌥, ⌃, Option, Finder, Dock, menu bar,
// Spotlight, Mission Control, Activity Monitor, macOS, System Settings, .pkg, green button, or
// the Mac itself.
inline bool namesMacThings(const QString& text)
{
    static const QRegularExpression words(
        QStringLiteral("\\bCmd\\b|\u2318|\u2325|\u2303|\\bOption\\b|\\bFinder\\b|\\bDock\\b|"
                       "\\b[Mm]enu bar\\b|\\bSpotlight\\b|\\bMission Control\\b|"
                       "\\bActivity Monitor\\b|\\bmacOS\\b|\\bSystem Settings\\b|\\.pkg\\b|"
                       "\\b[Gg]reen button\\b|\\bMac\\b"));
    return words.match(text).hasMatch();
}

// "where: text" for each text of `menu`'s items (and their submenus) naming the Mac's things.
inline QStringList macWordsIn(const QMenu& menu, const QString& where)
{
    QStringList found;
    for (const QAction* item : menu.actions()) {
        for (const QString& text : {item->text(), item->toolTip(), item->statusTip()})
            if (namesMacThings(text))
                found << where + QStringLiteral(" > ") + item->text() + QStringLiteral(": ") +
                             text;
        if (item->menu())
            found << macWordsIn(*item->menu(), where + QStringLiteral(" > ") + item->text());
    }
    return found;
}

// The same for every text `window` shows: its title, and each widget shown in it with its
// text, tool tip, accessible name and description, a list's items, a field's placeholder and
// a button's menu.
inline QStringList macWordsIn(QWidget& window)
{
    QStringList found;
    const auto check = [&found](const QWidget* widget, const QString& text) {
        if (namesMacThings(text))
            found << (widget->objectName().isEmpty()
                          ? QString::fromLatin1(widget->metaObject()->className())
                          : widget->objectName()) +
                         QStringLiteral(": ") + text;
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    check(&window, window.windowTitle());
    for (QWidget* widget : std::as_const(widgets)) {
        if (widget != &window && !widget->isVisibleTo(&window))
            continue;
        check(widget, widget->toolTip());
        check(widget, widget->accessibleName());
        check(widget, widget->accessibleDescription());
        if (const auto* label = qobject_cast<QLabel*>(widget))
            check(widget, Qt::mightBeRichText(label->text())
                              ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                              : label->text());
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            check(widget, button->text());
        if (const auto* group = qobject_cast<QGroupBox*>(widget))
            check(widget, group->title());
        if (const auto* field = qobject_cast<QLineEdit*>(widget))
            check(widget, field->placeholderText());
        if (const auto* list = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < list->count(); ++i)
                check(widget, list->itemText(i));
        const QMenu* menu = nullptr;
        if (const auto* button = qobject_cast<QPushButton*>(widget))
            menu = button->menu();
        if (const auto* button = qobject_cast<QToolButton*>(widget))
            menu = button->menu();
        if (menu)
            found << macWordsIn(*menu, widget->objectName());
    }
    return found;
}

} // namespace testing_support
