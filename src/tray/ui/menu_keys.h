#pragma once

#include "core/menu_key_mode.h"
#include "tray/menu_letters.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform {
class Accessibility;
class Workspace;
} // namespace platform

// The strip of letters under the menu bar: one badge per lettered menu title, centred under it.
// Never takes a click or the focus. Main thread.
class MenuLettersStrip final : public QWidget {
    Q_OBJECT
public:
    MenuLettersStrip();
    void setBadges(QList<MenuLetters::Badge> badges);
    const QList<MenuLetters::Badge>& badges() const { return badges_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MenuLetters::Badge> badges_;
};

// Menu access keys: a lone tap of Alt letters the front program's menu titles, and typing a
// letter opens that menu. The event tap starts and ends it through its MenuKeyMode; the
// dispatcher presses. Main thread.
class MenuKeys : public QObject, public MenuKeyMode {
    Q_OBJECT
public:
    // The installed instance, else one over the installed platform.
    static MenuKeys& shared();
    // Installs `instance` (nullptr: none), also as the tap's MenuKeyMode; the caller keeps it.
    static void install(MenuKeys* instance);

    // Over the installed platform's services, read at each start.
    MenuKeys();
    MenuKeys(platform::Accessibility& accessibility, platform::Workspace& workspace);
    ~MenuKeys() override;
    Q_DISABLE_COPY_MOVE(MenuKeys)

    const QList<MenuKeyItem>& items() const { return items_; }
    // Letters the front program's menus and shows them; nothing changes when it has none.
    void start() override;
    // Takes the letters away; harmless when none show.
    void cancel() override;
    // Opens the menu whose letter `typed` gives, taking the letters away first. False, with
    // the letters kept, when no menu has it (the caller beeps).
    virtual bool press(const QString& typed);

    // The strip, once made (for tests).
    MenuLettersStrip* strip() const { return strip_.get(); }

private:
    platform::Accessibility& accessibility() const;
    platform::Workspace& workspace() const;
    void showLetters();

    platform::Accessibility* accessibility_ = nullptr;
    platform::Workspace* workspace_ = nullptr;
    QList<MenuKeyItem> items_;
    std::unique_ptr<MenuLettersStrip> strip_;
    QMetaObject::Connection appObserver_;
};
