#pragma once

#include "recorder/recording_preview.h"
#include "settings/bar_prefs.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QScreen;

// The floating card of a saved video, in the lower right corner of its display above the
// taskbar: the video's picture (a click opens it), the title ("Video saved"...), the file's name,
// and its actions: open it, copy it ("Copied" for 1.5 s), turn it into a project in the editor
// (a video the import takes, when offered; this closes the card) and show it in the file
// manager. It never takes the focus, shows over every other window (a full-screen one too),
// hides by itself 8 s after it came unless the pointer rests on it (3 s after the pointer left),
// and closes by its close button. One card at a time: a newer one replaces it at once. The card
// is kept out of recordings.
class RecordingPreviewCard final : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPreviewCard(RecordingPreview preview, QWidget* parent = nullptr);
    ~RecordingPreviewCard() override;

    // Makes the recorder's cards show through this widget.
    static void install();
    // Shows the card of `preview`, closing one shown before.
    static RecordingPreviewCard* present(const RecordingPreview& preview);
    // The card on screen, if any.
    static RecordingPreviewCard* shown();

    const RecordingPreview& preview() const { return preview_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    // None when the card offers no editing.
    QPushButton* editButton() const { return edit_; }
    QPushButton* pictureButton() const { return pictureButton_; }

    // Where a card of `size` goes on a screen of `frame` with the free part `available` (y
    // down): `margin` from the right of the free part and above the higher of the taskbar's
    // band (when the taskbar is on) and the free part's bottom.
    static QPoint placement(const QRect& frame, const QRect& available, const QSize& size,
                            const BarPrefs& taskbar);
    static constexpr int margin = 16;
    static constexpr QSize cardSize{420, 118};
    static constexpr double hideSeconds = 8;
    static constexpr double afterHoverSeconds = 3;
    static constexpr int copiedMilliseconds = 1500;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QScreen* targetScreen() const;
    void dismiss();
    void scheduleHide(double seconds);
    void cancelHide();
    void showCopied();

    RecordingPreview preview_;
    QPushButton* open_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
    std::uint64_t hideTimer_ = 0;
};
