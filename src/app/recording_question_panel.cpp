/*
 * Shows a RecordingQuestion as a window and brings back its answer. install() gives the question a
 * show and a hide function, which make and remove the panel; buttons, keys and closing all go
 * through answer(), which finishes the question, and that in turn hides the panel. A static
 * pointer remembers the panel shown. When the question names its second button (other), Escape and
 * closing no longer answer it.
 */
#include "app/recording_question_panel.h"

#include "recorder/recording_area_editor.h"
#include "recorder/recording_privacy.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// What a title bar takes beside its text: the window's icon and its three buttons.
constexpr int titleBarRoom = 120;

// The QPointer turns null by itself when the panel is destroyed, so shown() gives no dangling
// pointer.
QPointer<RecordingQuestionPanel>& shownPanel()
{
    static QPointer<RecordingQuestionPanel> panel;
    return panel;
}

} // namespace

// The base class is built first and reads the question for its window flags; only then is the
// pointer moved into question_. The body must use question_, as the parameter is empty by then.
RecordingQuestionPanel::RecordingQuestionPanel(std::shared_ptr<RecordingQuestion> question,
                                               QWidget* parent)
    : QWidget(parent, question->overOverlay
                          ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                Qt::BypassWindowManagerHint
                          : Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      question_(std::move(question))
{
    // Closing only hides the window; the functions set in install() delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(question_->text().message);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(8);
    message_ = new QLabel(question_->text().message, this);
    QFont bold = message_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    message_->setFont(bold);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    if (question_->text().detail) {
        detail_ = new QLabel(*question_->text().detail, this);
        detail_->setWordWrap(true);
        layout->addWidget(detail_);
    }
    // The question hears of the box only when it is toggled, so its own value stands until the
    // user touches it.
    if (question_->text().suppression) {
        suppression_ = new QCheckBox(*question_->text().suppression, this);
        layout->addWidget(suppression_);
        connect(suppression_, &QCheckBox::toggled, this,
                [this](bool on) { question_->setSuppressed(on); });
    }
    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The label is the question's other button, else its cancel text, else the translated
    // "Cancel".
    cancel_ = new QPushButton(
        question_->other.value_or(question_->text().cancel.value_or(tr("Cancel"))), this);
    // A second button of its own is pressed by a click only.
    if (question_->other)
        cancel_->setAutoDefault(false);
    confirm_ = new QPushButton(question_->text().button, this);
    confirm_->setDefault(true);
    if (question_->text().destructive)
        confirm_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #c42b1c; "
                                               "border: 1px solid #a32317; border-radius: 4px; "
                                               "padding: 4px 14px; }"));
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);
    // Wide enough for the window manager to show the whole title, the program's name after it,
    // beside its icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QString fullTitle = windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    // A title 250 wide gives 250 + 120 = 370; one of 150 gives 270, which is raised to 320.
    setMinimumWidth(std::max(320, QFontMetrics(titleFont).horizontalAdvance(fullTitle) + titleBarRoom));
    connect(confirm_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { answer(false); });
    adjustSize();
}

RecordingQuestionPanel::~RecordingQuestionPanel()
{
    // Covers a panel replaced by a newer question, which does not pass through hide. A panel never
    // shown may have no window handle yet.
    if (windowHandle())
        RecordingPrivacy::unhide(windowHandle());
}

void RecordingQuestionPanel::install()
{
    RecordingQuestion::Panel panel;
    panel.show = [](const std::shared_ptr<RecordingQuestion>& question) {
        // Deleted later rather than at once, so that a call from one of the old panel's handlers
        // still returns to a live object.
        if (RecordingQuestionPanel* old = shownPanel())
            old->deleteLater();
        auto* made = new RecordingQuestionPanel(question);
        shownPanel() = made;
        made->adjustSize();
        if (QScreen* screen = made->targetScreen()) {
            made->setScreen(screen);
            made->move(placement(screen->availableGeometry(), made->sizeHint()));
        }
        made->show();
        made->raise();
        made->activateWindow();
    };
    panel.hide = [](const RecordingQuestion& question) {
        RecordingQuestionPanel* panel = shownPanel();
        // Compared by address: a late hide for a question already replaced must not take the newer
        // panel away.
        if (!panel || &panel->question() != &question)
            return;
        shownPanel() = nullptr;
        // Marks the program's own hiding, so that a close event before the deletion does not
        // answer again.
        panel->hidden_ = true;
        if (panel->windowHandle())
            RecordingPrivacy::unhide(panel->windowHandle());
        panel->hide();
        panel->deleteLater();
    };
    RecordingQuestion::setPanel(std::move(panel));
}

RecordingQuestionPanel* RecordingQuestionPanel::shown()
{
    return shownPanel();
}

QPoint RecordingQuestionPanel::placement(const QRect& visible, const QSize& size)
{
    // On a free area of 1920 by 1040 at the origin, a 400 by 200 panel goes to x = 960 - 200 = 760
    // and y = 520 - 100 - 173.3, rounded to 247.
    const QPointF middle = QRectF(visible).center();
    return QPoint(qRound(middle.x() - size.width() / 2.0),
                  qRound(middle.y() - size.height() / 2.0 - visible.height() / 6.0));
}

QScreen* RecordingQuestionPanel::targetScreen() const
{
    // The display is matched to a Qt screen by name; without a match the primary screen is used.
    if (question_->display)
        if (const std::optional<platform::Display> display = RecordingDisplays::screen(*question_->display))
            for (QScreen* screen : QGuiApplication::screens())
                if (screen->name() == display->name)
                    return screen;
    return QGuiApplication::primaryScreen();
}

// The local copy keeps the question alive until finish returns, whatever becomes of the panel.
void RecordingQuestionPanel::answer(bool value)
{
    // The question hides this panel through its Panel::hide before the answer comes.
    const std::shared_ptr<RecordingQuestion> question = question_;
    question->finish(value);
}

void RecordingQuestionPanel::keyPressEvent(QKeyEvent* event)
{
    // A question with buttons of its own: Return takes the first, no key the second.
    if (question_->other && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        answer(true);
        return;
    }
    // Escape is consumed in both cases, but does nothing when the question names its second
    // button.
    if (event->key() == Qt::Key_Escape) {
        if (!question_->other)
            answer(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordingQuestionPanel::closeEvent(QCloseEvent* event)
{
    if (!hidden_ && question_->other) {
        // Answered by its buttons only.
        event->ignore();
        return;
    }
    // The answer hides the panel and sets hidden_; the panel is only deleted later, so the base
    // call below still has a live object.
    if (!hidden_)
        answer(false);
    QWidget::closeEvent(event);
}

void RecordingQuestionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done after the base call on each show, as this needs the native window's handle.
    if (windowHandle())
        RecordingPrivacy::hide(windowHandle());
    // The first button has the keyboard's focus, as Return presses it.
    if (question_->other)
        confirm_->setFocus();
}
