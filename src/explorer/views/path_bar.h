#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class PaneState;
class QFontMetricsF;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QToolButton;

// Where a pane is: the folders from the top down to the one shown as clickable crumbs, each
// followed by its subfolder menu, the leading ones folded into a "«" menu when they do not fit.
// A crumb's menu lists its folder once while the crumb stays on screen (a move to a folder
// below or above keeps the crumbs both show); a crumb shown anew lists again.
// Files dropped on a crumb go into its folder. A click on the empty part turns the bar into a
// field for a typed path (also when the pane asks, Ctrl+L); Escape or leaving the field ends
// it. Only a bar on screen takes the keyboard for the field: the window's row of a two-pane tab
// stays hidden and follows the same pane as the pane's own row.
class PathBar final : public QWidget {
    Q_OBJECT

public:
    PathBar(PaneState& pane, int height, QWidget* parent = nullptr);

    // The crumbs of a location: every folder from below the root down to it ("/" itself only
    // at the root); none in Recents.
    static QStringList crumbs(const QString& url, bool isRecents);
    // A folder's name in the bar: the root volume's name for "/" (PaneState::rootTitle), else
    // its own name (remembered).
    static QString displayName(const QString& url);
    // How many trailing crumbs fit in `width` (at least one; all while unmeasured).
    static int visibleCount(const QStringList& crumbs, qreal width, const QFontMetricsF& metrics);
    // Goes to a typed path (a relative one, or none, from the program's working folder): a
    // folder is shown, anything else shown selected in its folder; false (with a beep, the
    // field left open) when nothing is there.
    static bool go(PaneState& pane, const QString& text);
    // The field's Return: go(), and where nothing is there, the field says so too.
    void submit(const QString& text);

    // The crumbs shown now, the folded ones, and the path field.
    QStringList shownCrumbs() const { return shown_; }
    QStringList foldedCrumbs() const { return folded_; }
    QLineEdit* field() const { return field_; }
    QToolButton* overflowButton() const { return overflow_; }
    // The width the crumbs may take (the bar's less 64); 0 until measured.
    qreal crumbsWidth() const { return crumbsWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void followEditing();

    QPointer<PaneState> pane_;
    QLabel* icon_ = nullptr;
    QWidget* crumbRow_ = nullptr;
    QHBoxLayout* crumbLayout_ = nullptr;
    QLabel* recents_ = nullptr;
    QLineEdit* field_ = nullptr;
    QSpacerItem* filler_ = nullptr;
    QToolButton* overflow_ = nullptr;
    QStringList shown_;
    QStringList folded_;
    qreal crumbsWidth_ = 0;
    // Whether the crumb row is on screen (not editing, not in Recents), and whether it is
    // being built now.
    bool crumbsShown_ = false;
    bool rebuilding_ = false;
};
