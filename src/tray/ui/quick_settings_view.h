#pragma once

#include "tray/quick_settings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QSlider;
class QStackedLayout;
class QVBoxLayout;

// The quick-settings flyout's content: the main page (a grid of tiles in four columns, the
// sliders, a divider, the master switch and the battery level, 18 points inside the panel) or
// a sub-page in its place: the sound output page (the output devices, the volume row and, where
// the suite has a counterpart of the system's sound settings, links to it) or a page of a later
// service that `makePage` makes. Made afresh at each opening, so it starts on the main page.
// Main thread.
class QuickSettingsView final : public QWidget {
    Q_OBJECT
public:
    // Makes a sub-page other than the sound page (parent given), with a back action; none
    // leaves the flyout on its main page.
    using PageFactory =
        std::function<QWidget*(QuickSettings::Page page, std::function<void()> back, QWidget* parent)>;

    QuickSettingsView(PrefsStore& store, QuickSettings::Services services,
                      PageFactory makePage = {}, QWidget* parent = nullptr);

    QuickSettings& model() { return *model_; }

    // Reads the tiles, the switch and the battery again (a reading behind them changed).
    void refresh();

    // The slider positions per unit: a level of 1 is this many steps.
    static constexpr int sliderSteps = 1000;

private:
    void showPage();
    QWidget* makeMainPage();
    QWidget* makeSoundPage();
    QWidget* makeVolumeRow(QWidget* parent, bool withPageButton);
    void rebuildTiles();
    void rebuildOutputs();
    void updateControls();

    QuickSettings* model_;
    PageFactory makePage_;
    QStackedLayout* pages_ = nullptr;
    QPointer<QWidget> page_;
    QuickSettings::Page shown_ = QuickSettings::Page::main;
    QPointer<QWidget> tileGrid_;
    QList<QuickSettings::Tile> tilesShown_;
    QPointer<QVBoxLayout> outputRows_;
    std::optional<QList<Volume::Output>> outputsShown_;
    quint32 currentShown_ = 0;
};
