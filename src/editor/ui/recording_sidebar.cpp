/*
 * Builds the editor's right-hand column and keeps it in step with the model. A click on a tab
 * segment goes out as tabPicked to the model's setSidebar, and the model's signals come back into
 * refresh, which asks the rules afresh what to show. The inspector and the tab panel are made on
 * demand by registered makers; the key kept beside each (inspected_, panelTab_) decides whether
 * the present widget stays or is replaced. The strip keeps its own list of tabs, remakes its
 * buttons when that list changes and chooses its form by width at each resize.
 */
#include "editor/ui/recording_sidebar.h"

#include "brand/brand_divider.h"
#include "brand/symbols.h"
#include "editor/ui/recording_export_panel_view.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

namespace {

// A segment's room beside its text or symbol.
constexpr int tabSegmentPadding = 16;
// A symbol segment is 16 + 16 = 32 wide. All seven tabs then take 224, within the 258 that the 286
// wide column leaves between the strip's insets of 14.
constexpr int tabSymbolSide = 16;
constexpr int tabSmallerBy = 2;

QFont smaller(QFont font)
{
    // A font set in points reports a pixel size of -1, so the sign tells which unit to shrink in:
    // 13 pixels become 11.
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() - tabSmallerBy);
    else
        font.setPointSizeF(font.pointSizeF() - tabSmallerBy);
    return font;
}

} // namespace

RecordingSidebarTabs::RecordingSidebarTabs(QWidget* parent) : QWidget(parent)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    currentName_ = new QLabel(this);
    QFont nameFont = currentName_->font();
    nameFont.setPixelSize(12);
    nameFont.setWeight(QFont::DemiBold);
    currentName_->setFont(nameFont);
    setAccessibleName(tr("Sidebar"));
    // idClicked answers clicks, not setChecked, so setTabs can mark a segment without sending
    // tabPicked back to the model. The strip's own state is set before the signal, so a listener
    // that calls setTabs at once finds it up to date.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        current_ = RecordingEditorSidebar(id);
        currentName_->setText(name(current_));
        emit tabPicked(current_);
    });
}

QString RecordingSidebarTabs::name(RecordingEditorSidebar tab)
{
    // exportPanel leaves the switch for the return below, which also gives a value for a number
    // outside the enumeration.
    switch (tab) {
    case RecordingEditorSidebar::canvas:
        return tr("Canvas");
    case RecordingEditorSidebar::camera:
        return tr("Camera");
    case RecordingEditorSidebar::audio:
        return tr("Audio");
    case RecordingEditorSidebar::pointer:
        return tr("Pointer");
    case RecordingEditorSidebar::keys:
        return tr("Keys");
    case RecordingEditorSidebar::captions:
        return tr("Captions");
    case RecordingEditorSidebar::exportPanel:
        break;
    }
    return tr("Export");
}

QString RecordingSidebarTabs::symbol(RecordingEditorSidebar tab)
{
    switch (tab) {
    case RecordingEditorSidebar::canvas:
        return QStringLiteral("rectangle.inset.filled");
    case RecordingEditorSidebar::camera:
        return QStringLiteral("video");
    case RecordingEditorSidebar::audio:
        return QStringLiteral("speaker.wave.2");
    case RecordingEditorSidebar::pointer:
        return QStringLiteral("cursorarrow");
    case RecordingEditorSidebar::keys:
        return QStringLiteral("keyboard");
    case RecordingEditorSidebar::captions:
        return QStringLiteral("captions.bubble");
    case RecordingEditorSidebar::exportPanel:
        break;
    }
    return QStringLiteral("square.and.arrow.up");
}

void RecordingSidebarTabs::setTabs(const std::vector<RecordingEditorSidebar>& tabs, RecordingEditorSidebar current)
{
    current_ = current;
    // Comparing first keeps the buttons when a click comes back here through the model with the
    // same tabs; rebuilding would delete the very segment whose click is being handled.
    if (tabs != tabs_) {
        tabs_ = tabs;
        build();
    }
    // An exclusive group shows no segment picked only while it is not exclusive.
    group_->setExclusive(false);
    for (QAbstractButton* segment : group_->buttons())
        segment->setChecked(RecordingEditorSidebar(group_->id(segment)) == current_);
    // With current_ outside the list the group stays non-exclusive and the name is empty, as with
    // the tabs canvas and audio while current_ is camera.
    group_->setExclusive(picked().has_value());
    currentName_->setText(picked() ? name(current_) : QString());
    // Fresh segments have no button style or font of the strip's form yet, and no resize need
    // follow to give them one.
    fit();
}

std::optional<RecordingEditorSidebar> RecordingSidebarTabs::picked() const
{
    if (std::find(tabs_.begin(), tabs_.end(), current_) == tabs_.end())
        return std::nullopt;
    return current_;
}

void RecordingSidebarTabs::pick(RecordingEditorSidebar tab)
{
    // A tab that is not offered has no button under its id, and the call then does nothing.
    if (QAbstractButton* segment = group_->button(int(tab)))
        segment->click();
}

void RecordingSidebarTabs::build()
{
    for (QAbstractButton* segment : group_->buttons()) {
        // buttons() returns a copy of the list, so removing while looping is fine. Deleting a
        // segment also takes it out of the layout.
        group_->removeButton(segment);
        delete segment;
    }
    // The name label outlives every rebuild: it is taken out of the row before the spacing and
    // stretch left there are deleted, and added again after the new segments.
    row_->removeWidget(currentName_);
    while (QLayoutItem* item = row_->takeAt(0))
        delete item;
    const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
    for (const RecordingEditorSidebar tab : tabs_) {
        auto* segment = new QToolButton(this);
        segment->setCheckable(true);
        segment->setText(name(tab));
        segment->setAccessibleName(name(tab));
        segment->setIcon(Symbols::icon(symbol(tab), ink));
        segment->setIconSize(QSize(tabSymbolSide, tabSymbolSide));
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The tab's number is the button's id; the click handler, setTabs, fit and changeEvent all
        // cast it back to the tab.
        group_->addButton(segment, int(tab));
        row_->addWidget(segment);
    }
    row_->addSpacing(10);
    row_->addWidget(currentName_);
    row_->addStretch();
}

// Works from the text's metrics rather than the buttons' size hints, so that a form can be
// measured without first being put on the segments.
int RecordingSidebarTabs::widthOf(Form form) const
{
    if (form == Form::symbols)
        return int(tabs_.size()) * (tabSymbolSide + tabSegmentPadding);
    const QFontMetrics metrics(form == Form::names ? font() : smaller(font()));
    int width = 0;
    for (const RecordingEditorSidebar tab : tabs_)
        width += metrics.horizontalAdvance(name(tab)) + tabSegmentPadding;
    return width;
}

void RecordingSidebarTabs::fit()
{
    const int room = width();
    // The first form that fits wins, an exact fit included. With a room of 258, names of 300 and
    // small names of 250 give smallNames. The symbols are the last resort and are taken
    // unmeasured.
    form_ = widthOf(Form::names) <= room        ? Form::names
            : widthOf(Form::smallNames) <= room ? Form::smallNames
                                                : Form::symbols;
    const QFont segmentFont = form_ == Form::smallNames ? smaller(font()) : font();
    for (QAbstractButton* button : group_->buttons()) {
        auto* segment = static_cast<QToolButton*>(button);
        segment->setFont(segmentFont);
        segment->setToolButtonStyle(form_ == Form::symbols ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        segment->setToolTip(form_ == Form::symbols ? name(RecordingEditorSidebar(group_->id(segment))) : QString());
    }
    currentName_->setVisible(form_ == Form::symbols);
}

void RecordingSidebarTabs::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void RecordingSidebarTabs::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The icons are pictures made in one ink, so a new palette needs new ones.
        const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
        for (QAbstractButton* segment : group_->buttons())
            segment->setIcon(Symbols::icon(symbol(RecordingEditorSidebar(group_->id(segment))), ink));
    }
}

RecordingSidebarView::RecordingSidebarView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // refresh shows and hides the two areas below, but leaves this widget's visibility alone.
    exportSidebar_ = new RecordingExportSidebar(model_, this);
    column->addWidget(exportSidebar_);

    inspectorHost_ = new QWidget(this);
    auto* inspectorColumn = new QVBoxLayout(inspectorHost_);
    inspectorColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(inspectorHost_, 1);

    tabColumn_ = new QWidget(this);
    auto* tabs = new QVBoxLayout(tabColumn_);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    stripRow_ = new QWidget(tabColumn_);
    auto* stripRow = new QVBoxLayout(stripRow_);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(0);
    auto* stripInset = new QHBoxLayout;
    stripInset->setContentsMargins(14, 8, 14, 8);
    strip_ = new RecordingSidebarTabs(stripRow_);
    stripInset->addWidget(strip_);
    stripRow->addLayout(stripInset);
    stripRow->addWidget(Brand::divider(stripRow_));
    tabs->addWidget(stripRow_);
    panelHost_ = new QWidget(tabColumn_);
    auto* panelColumn = new QVBoxLayout(panelHost_);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    tabs->addWidget(panelHost_, 1);
    column->addWidget(tabColumn_, 1);

    connect(strip_, &RecordingSidebarTabs::tabPicked, &model_, &RecordingEditorModel::setSidebar);
    // The list holds pointers of one type, so this works for signals of the same signature; one
    // with other arguments needs a connect of its own.
    for (auto signal : {&RecordingEditorModel::loadEnded, &RecordingEditorModel::stateChanged,
                        &RecordingEditorModel::selectionChanged, &RecordingEditorModel::sidebarChanged})
        connect(&model_, signal, this, &RecordingSidebarView::refresh);
    refresh();
}

QWidget* RecordingSidebarView::shownPanel() const
{
    switch (content_) {
    case RecordingSidebarRules::Content::exportPanel:
        return exportSidebar_;
    case RecordingSidebarRules::Content::tabs:
        return panel_;
    default:
        return inspector_;
    }
}

void RecordingSidebarView::refresh()
{
    using Content = RecordingSidebarRules::Content;
    using Selection = RecordingEditorModel::Selection;
    content_ = RecordingSidebarRules::content(model_);
    const bool inspecting = content_ == Content::text || content_ == Content::mask || content_ == Content::image;
    // An inspector is made for one item: another item, even of the same kind, gets a fresh one.
    std::optional<std::pair<Selection, QUuid>> wanted;
    if (inspecting) {
        const Selection kind = content_ == Content::text   ? Selection::text
                               : content_ == Content::mask ? Selection::mask
                                                           : Selection::image;
        // Reading the selection unchecked rests on content naming an inspector just while an item
        // of that kind is selected.
        wanted = std::pair(kind, *model_.selected(kind));
    }
    // A change to the inspected item itself leaves the pair of kind and id equal, so the inspector
    // stays while it is being used. When nothing is to be inspected, wanted is empty and the old
    // one goes.
    if (wanted != inspected_) {
        delete inspector_;
        inspector_ = nullptr;
        inspected_ = wanted;
        if (wanted) {
            inspector_ = (*RecordingEditorPanels::inspector(wanted->first))(model_, wanted->second, inspectorHost_);
            if (inspector_)
                inspectorHost_->layout()->addWidget(inspector_);
        }
    }
    inspectorHost_->setVisible(inspecting);

    const bool tabsShown = content_ == Content::tabs;
    tabColumn_->setVisible(tabsShown);
    // Strip and panel are left as they are while hidden, so that coming back to the same tab finds
    // the same panel.
    if (!tabsShown)
        return;
    const std::vector<RecordingEditorSidebar> offered = RecordingSidebarRules::tabs(model_);
    strip_->setTabs(offered, model_.sidebar());
    // No strip until a family offers a tab.
    stripRow_->setVisible(!offered.empty());
    const RecordingEditorSidebar tab = RecordingSidebarRules::panel(model_);
    const RecordingEditorPanels::Panel* maker = RecordingEditorPanels::tab(tab);
    // A tab without a maker counts as no panel: the former tab's panel is then deleted and the
    // space under the strip stays empty.
    const std::optional<RecordingEditorSidebar> shown = maker ? std::optional(tab) : std::nullopt;
    if (shown == panelTab_)
        return;
    delete panel_;
    panel_ = nullptr;
    panelTab_ = shown;
    if (maker) {
        panel_ = (*maker)(model_, panelHost_);
        if (panel_)
            panelHost_->layout()->addWidget(panel_);
    }
}
