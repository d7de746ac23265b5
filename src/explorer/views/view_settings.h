#pragma once

#include <QObject>

#include <cstdint>

// What Backspace does in a pane: move the selection to the Trash, or go back.
enum class DeleteKeyAction : std::uint8_t { trash, navigateBack };

// The view settings the panes read besides AppSettings, in the same user defaults: the icon
// size of the icons mode ("iconSize", 32 to 512, 72 by default), whether folders are drawn as
// the tinted folder glyph ("windowsFolderIcons", on by default), whether pictures show
// thumbnails ("showThumbnails", on by default) and the Backspace rule ("deleteKeyBehavior",
// "trash" or "navigateBack", the latter by default). One shared object, main thread only; each
// change is announced by its signal.
class ViewSettings final : public QObject {
    Q_OBJECT

public:
    static constexpr double smallestIcon = 32;
    static constexpr double largestIcon = 512;

    static ViewSettings& shared();

    double iconSize() const;
    void setIconSize(double size); // clamped to the range above
    bool windowsFolderIcons() const;
    void setWindowsFolderIcons(bool on);
    bool showFolderPreviews() const;
    void setShowFolderPreviews(bool on);
    DeleteKeyAction deleteKeyBehavior() const;
    void setDeleteKeyBehavior(DeleteKeyAction action);

signals:
    void iconSizeChanged();
    void windowsFolderIconsChanged();
    void showFolderPreviewsChanged();
    void deleteKeyBehaviorChanged();

private:
    ViewSettings() = default;
};
