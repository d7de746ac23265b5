#pragma once

#include "recorder/recording_preview.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScreen;

// The floating card of a saved video, in the lower right corner of its display: the video's
// picture, the title ("Video saved"...), the file's name, and its actions: open it, show it in
// the file manager, copy it. An action closes the card; so does its close button. One card at a
// time: a newer one replaces it. The card is kept out of recordings.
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

    // Where a card of `size` goes in a display's `available` area: its lower right corner,
    // `margin` from both edges.
    static QPoint placement(const QRect& available, const QSize& size);
    static constexpr int margin = 16;

private:
    QScreen* targetScreen() const;
    void dismiss();

    RecordingPreview preview_;
    QLabel* picture_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
};
