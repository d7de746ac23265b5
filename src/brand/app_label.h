#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class ElidedLine;
class QLabel;
class QPushButton;

// The settings row of an application the settings know by identifier alone: its icon in a
// 20-point frame and its name, as the desktop shows them (Workspace::applicationLabel), looked
// up afresh each time the row is shown, so that it follows an application installed, renamed
// or removed since. An identifier no installed application has shows a question-mark symbol
// and the identifier itself. The name is plain text, shortened at its end when the room is
// narrow. Main thread.
class AppLabel final : public QWidget {
    Q_OBJECT
public:
    explicit AppLabel(const QString& bundleIdentifier, QWidget* parent = nullptr);

    const QString& bundleIdentifier() const { return bundleIdentifier_; }
    // The whole name shown (before shortening): the application's, else the identifier.
    QString name() const;
    // Whether an installed application was found at the last look.
    bool isInstalled() const { return installed_; }
    // Looks the application up again.
    void refresh();
    // Stands for a program known by the command that starts it rather than by an identifier:
    // shown by that name with the desktop's icon for applications, where no application has
    // the identifier.
    void showCommand(const QString& name);

    // The side of the icon's frame, in points.
    static constexpr int iconSide = 20;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString bundleIdentifier_;
    QString commandName_;
    bool installed_ = false;
    QLabel* icon_ = nullptr;
    ElidedLine* name_ = nullptr;
};

// The red of a destructive button's symbol or title.
inline const QColor listDestructiveRed{0xD7, 0x3A, 0x3A};

// The borderless button beside an entry of a list that takes it out: the "minus.circle" symbol
// in red, with `help` as its help text and spoken name ("Remove" without one).
QPushButton* listRemoveButton(const QString& help, QWidget* parent = nullptr);
