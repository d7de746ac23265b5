#pragma once

#include <QWidget>

class AppSettings;
class ColorWell;
class QComboBox;
class QLabel;
class QSlider;

// The settings window's Appearance tab: the accent, the folder icons, the app icon's look, the
// default view, the icon size and the window's panes. Every control writes its setting at once
// and follows it when it changes elsewhere.
class AppearanceSettings final : public QWidget {
    Q_OBJECT

public:
    explicit AppearanceSettings(AppSettings& settings, QWidget* parent = nullptr);

    // The texts of the accent and view pickers, in the order of the cases; shown as they stand.
    static QStringList accentOptions();
    static QStringList viewOptions();
    // The icon size slider's text for a size: whole pixels.
    static QString iconSizeText(double size);
    // The icon size slider moves in steps of this many points.
    static constexpr int iconSizeStep = 8;

private:
    void showIcon();
    void showIconSize();

    AppSettings& settings_;
    QComboBox* iconStyle_ = nullptr;
    ColorWell* iconColor_ = nullptr;
    ColorWell* iconColor2_ = nullptr;
    QLabel* iconPreview_ = nullptr;
    QLabel* iconSizeLabel_ = nullptr;
    QSlider* iconSize_ = nullptr;
};
