/*
 * Shows a preview of whatever item the window state names. The keys and closing only write to the
 * state; follow, connected to its previewURLChanged signal, puts up a placeholder, asks the reader
 * for the content and opens or hides the window. showContent draws from content_ alone, so that is
 * set before each call.
 */
#include "explorer/preview_window.h"

#include "explorer/window/window_state.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int previewIconSize = 128;

} // namespace

PreviewWindow::PreviewWindow(WindowState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool), state_(state), reader_(new PreviewReader(this))
{
    setObjectName(QStringLiteral("preview"));
    resize(defaultSize);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    picture_ = new QLabel(pages_);
    picture_->setAlignment(Qt::AlignCenter);
    text_ = new QPlainTextEdit(pages_);
    text_->setReadOnly(true);
    // Without focus the text page leaves the arrows, Space and Escape to this window's
    // keyPressEvent.
    text_->setFocusPolicy(Qt::NoFocus);
    icon_ = new QLabel(pages_);
    icon_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(picture_);
    pages_->addWidget(text_);
    pages_->addWidget(icon_);
    name_ = new QLabel(this);
    name_->setAlignment(Qt::AlignCenter);
    // A label otherwise guesses the format, and a file named "<b>a</b>" would show as bold text.
    name_->setTextFormat(Qt::PlainText);
    layout->addWidget(pages_, 1);
    layout->addWidget(name_);
    connect(&state_, &WindowState::previewURLChanged, this, &PreviewWindow::follow);
    // The state may already name an item, for which no signal will come.
    follow();
}

void PreviewWindow::follow()
{
    const std::optional<QString>& url = state_.previewURL();
    if (!url) {
        // Cancelled first, so that a read still under way cannot fill content_ again after it is
        // emptied.
        reader_->cancel();
        content_ = {};
        hide();
        return;
    }
    // The icon and name at once; the picture or text once read.
    content_ = PreviewContent::placeholder(*url);
    showContent();
    // Before the first showing the layout has not run and the pages have no real size yet, so the
    // picture is read for at least the default size.
    reader_->read(*url, pages_->size().expandedTo(defaultSize),
                  [this](const PreviewContent& content) {
                      content_ = content;
                      showContent();
                  });
    // Placed only when opening; stepping to another item leaves the window where the user put it.
    if (!isVisible()) {
        // Over the middle of its window, as long as that is on screen.
        if (const QWidget* owner = parentWidget(); owner && owner->isVisible())
            move(owner->frameGeometry().center() - rect().center());
        show();
        raise();
    }
}

void PreviewWindow::showContent()
{
    setWindowTitle(content_.name);
    name_->setText(content_.name);
    switch (content_.kind) {
    case PreviewContent::Kind::image:
        picture_->setPixmap(QPixmap::fromImage(content_.image));
        pages_->setCurrentWidget(picture_);
        break;
    case PreviewContent::Kind::text:
        text_->setPlainText(content_.truncated ? content_.text + QStringLiteral("\n…")
                                               : content_.text);
        pages_->setCurrentWidget(text_);
        break;
    case PreviewContent::Kind::other:
        icon_->setPixmap(content_.icon.pixmap(previewIconSize, previewIconSize));
        pages_->setCurrentWidget(icon_);
        break;
    }
}

void PreviewWindow::step(int offset)
{
    const std::optional<QString>& url = state_.previewURL();
    if (!url)
        return;
    const QStringList candidates = state_.previewCandidates();
    const qsizetype index = candidates.indexOf(*url);
    if (index < 0)
        return;
    // The index found above proves the list is not empty, so the upper bound is at least 0, as
    // clamp requires. At index 0 a step of -1 stays at 0 and nothing is written.
    const qsizetype next = std::clamp<qsizetype>(index + offset, 0, candidates.size() - 1);
    if (next != index)
        state_.setPreviewURL(candidates[next]);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // macOS marks the arrow keys as keypad keys, so that modifier is let through; with Shift,
    // Control or another one the key goes to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        state_.setPreviewURL(std::nullopt);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Otherwise the state would go on naming an item whose window is closed.
    state_.setPreviewURL(std::nullopt);
    event->accept();
}
