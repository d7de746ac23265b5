#pragma once

#include <QAbstractButton>
#include <QPointer>

class KeyboardLanguages;
class QMenu;

// The tray's keyboard-language button: the current source's code, with the variant below it
// when other sources share the code, 40 points high with a rounded highlight under the
// pointer. Hidden unless the model shows it (two sources or more). A click opens the switching
// menu above the bar at the pointer: the sources, the current one checked, then "Keyboard
// Settings…".
class KeyboardLanguageButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int barButtonHeight = 40;

    explicit KeyboardLanguageButton(KeyboardLanguages& keyboards, QWidget* parent = nullptr);
    ~KeyboardLanguageButton() override;

    QSize sizeHint() const override;
    // The font of the code and its variant: 11.5 of the house's pixels over `base`.
    static QFont codeFont(const QFont& base);
    // Builds the switching menu as it is now (reading the sources again); the caller owns it.
    QMenu* makeMenu();
    // Opens the menu above the bar, centred on the pointer, and waits until it closes.
    void showMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();

    KeyboardLanguages& keyboards_;
    bool hovering_ = false;
};
