/*
 * Builds a row of tool and action buttons that adapts to its width by dropping text labels and
 * folding buttons into a More menu. Button widths are measured first, a fit is computed from them
 * and the current width, and the row is rebuilt only when that fit changes or a rebuild is forced.
 * Tool, undo and redo clicks go to the model, whose notifications come back to refresh highlights
 * and enabled states; copy, save, pin, share and drag go through the export object. The menus
 * belong to the toolbar and are handed to buttons as raw pointers, so they must exist before a row
 * is built, and replacing them calls for a new row.
 */
#include "markup/ui/markup_toolbar.h"

#include "markup/markup_model.h"
#include "markup/ui/markup_tool_label.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

namespace {

using MarkupToolbarFit::Item;
using MarkupToolbarFit::Slot;

// The picture on the pasteboard: PNG first, then any other picture form it offers that
// decodes; a null picture when there is none.
QImage pasteboardPicture(const platform::Pasteboard& pasteboard)
{
    // Moving PNG to the front makes it tried once and first, even when the pasteboard doesn't list
    // it. For example, TIFF, plain text, PNG becomes PNG, TIFF, plain text; the text entry is then
    // skipped by its prefix.
    QStringList types = pasteboard.types();
    types.removeAll(QStringLiteral("image/png"));
    types.prepend(QStringLiteral("image/png"));
    for (const QString& type : types) {
        if (!type.startsWith(QLatin1String("image/")))
            continue;
        QImage picture;
        // A type with no data or with bytes that don't decode is passed over, so one bad form
        // doesn't hide a usable one further down the list.
        const std::optional<QByteArray> bytes = pasteboard.data(type);
        if (bytes && picture.loadFromData(*bytes))
            return picture;
    }
    return {};
}

// Gives the free functions here the same translation context as the class. The lookup happens at
// each call, so text already placed in a button or menu keeps its old language until it is built
// again.
QString toolbarText(const char* text)
{
    return QCoreApplication::translate("MarkupToolbar", text);
}

// What a button shows. `menu` is passed on to the label widget, both when measuring and when
// building, so the two agree on the width; only the Shapes face sets it.
struct ToolbarFace {
    QString symbol;
    QString text;
    bool menu = false;
};

// Tells whether the tool can ever be folded, not whether it is folded now. Measuring needs this
// form because it runs before the fit is known.
bool isFoldingTool(MarkupTool tool)
{
    return MarkupToolbarFit::foldOrder().contains(Item::ofTool(tool));
}

// The label of a slot; the More label follows the current tool when `toolFolded` says so.
ToolbarFace toolbarFace(const Slot& slot, MarkupTool current, bool toolFolded)
{
    switch (slot.kind) {
    case Slot::Kind::tool:
        if (slot.tool == MarkupTool::shapes)
            return {QStringLiteral("square.on.circle"), toolbarText("Shapes"), true};
        return {MarkupTools::symbol(slot.tool), MarkupTools::label(slot.tool), false};
    case Slot::Kind::more:
        // With the current tool folded, More takes on that tool's symbol and name, so the row
        // still shows which tool is active.
        if (toolFolded)
            return {MarkupTools::symbol(current), MarkupTools::label(current), false};
        return {QStringLiteral("ellipsis"), toolbarText("More"), false};
    case Slot::Kind::undo: return {QStringLiteral("arrow.uturn.backward"), toolbarText("Undo")};
    case Slot::Kind::redo: return {QStringLiteral("arrow.uturn.forward"), toolbarText("Redo")};
    case Slot::Kind::image: return {QStringLiteral("photo"), toolbarText("Image")};
    case Slot::Kind::readText: return {QStringLiteral("text.viewfinder"), toolbarText("Read text")};
    case Slot::Kind::copy: return {QStringLiteral("doc.on.doc"), toolbarText("Copy")};
    case Slot::Kind::save: return {QStringLiteral("square.and.arrow.down"), toolbarText("Save")};
    case Slot::Kind::pin: return {QStringLiteral("pin"), toolbarText("Pin")};
    case Slot::Kind::share: return {QStringLiteral("square.and.arrow.up"), toolbarText("Share")};
    case Slot::Kind::drag: return {QStringLiteral("hand.draw"), toolbarText("Drag")};
    }
    return {};
}

// The tooltip of a slot. Share gives an empty string, which leaves its button without a tooltip of
// its own.
QString toolbarHelp(const Slot& slot)
{
    switch (slot.kind) {
    case Slot::Kind::tool: return MarkupTools::title(slot.tool);
    case Slot::Kind::more: return toolbarText("The buttons that don't fit in the window");
    case Slot::Kind::undo: return toolbarText("Undo");
    case Slot::Kind::redo: return toolbarText("Redo");
    case Slot::Kind::image: return toolbarText("Rotate, flip, resize, add a border or a background");
    case Slot::Kind::readText: return toolbarText("Copy text (OCR)");
    case Slot::Kind::copy: return toolbarText("Copy");
    case Slot::Kind::save: return toolbarText("Save (click), or choose PNG, JPG or PDF (hold)");
    case Slot::Kind::pin: return toolbarText("Keep the screenshot on top of all windows");
    case Slot::Kind::share: return {};
    case Slot::Kind::drag:
        return toolbarText("Drag the screenshot into an email, a message or a folder");
    }
    return {};
}

} // namespace

MarkupToolbar::MarkupToolbar(MarkupModel& model, MarkupExport::Context context, QWidget* parent)
    : QWidget(parent), m_model(model), m_export(std::move(context))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The scroll area keeps the row's minimum width from becoming the toolbar's own. The window
    // can therefore get narrower than the present row, which is what lets a resize reach the point
    // where buttons fold.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);

    // The order matters: building the row needs the menus for its buttons and for filling More,
    // and the fit needs the measured widths.
    buildMenus();
    measure();
    refit();

    // A history change affects only undo and redo, so refreshing states is enough. A tool change
    // can alter the text of More and with it the width, so that one measures and fits again.
    connect(&m_model, &MarkupModel::historyChanged, this, &MarkupToolbar::updateStates);
    connect(&m_model, &MarkupModel::toolChanged, this, [this] {
        measure();
        refit();
        updateStates();
    });
}

// Defined here, where QMenu is a complete type, because the unique pointers need that to delete
// the menus.
MarkupToolbar::~MarkupToolbar() = default;

// Returns null for a slot that isn't in the present row, for instance one folded into More.
MarkupToolLabel* MarkupToolbar::button(const Slot& slot) const
{
    for (const auto& [shown, button] : m_buttons) {
        if (shown == slot)
            return button;
    }
    return nullptr;
}

QSize MarkupToolbar::sizeHint() const
{
    MarkupToolLabel probe(QStringLiteral("pin"), QStringLiteral("Pin"));
    probe.setFont(font());
    probe.setCompact(m_fit ? !m_fit->labels : true);
    // The 12 is the row layout's top and bottom margins, 6 + 6, so this height must follow any
    // change to those margins.
    return {800, probe.sizeHint().height() + 12};
}

void MarkupToolbar::measure()
{
    // Every slot of the unfolded row with More, in both label modes, at its ideal size.
    const MarkupTool current = m_model.tool();
    for (const bool labels : {true, false}) {
        for (const Slot& slot : MarkupToolbarFit::rowSlots({}, true)) {
            // If the current tool can fold, More is measured with that tool's label even if the
            // tool ends up staying in the row. The fit thus has room for the label More would
            // need.
            const ToolbarFace face = toolbarFace(slot, current, isFoldingTool(current));
            MarkupToolLabel probe(face.symbol, face.text, face.menu);
            // The font is set before the size is read, as it is for the real buttons; a probe in
            // another font would give widths that don't match the row.
            probe.setFont(font());
            probe.setCompact(!labels);
            m_widths.insert(MarkupToolbarFit::widthKey(labels, slot), probe.sizeHint().width());
        }
    }
}

// Picks the fit for the present width. An unchanged fit keeps the existing buttons and refreshes
// only their states, so dragging the window edge doesn't recreate the row at each step.
void MarkupToolbar::refit()
{
    const std::optional<MarkupToolbarFit::Fit> fit = MarkupToolbarFit::fit(width(), m_widths);
    if (m_built && fit == m_fit) {
        updateStates();
        return;
    }
    m_fit = fit;
    buildRow();
}

// Creates the button without a parent; adding it to the row's layout hands it to the row widget,
// which deletes it at the next rebuild. The face depends on the fit, so `m_fit` must be up to date
// before this runs.
MarkupToolLabel* MarkupToolbar::makeButton(const Slot& slot, bool compact)
{
    const MarkupTool current = m_model.tool();
    const QList<Item> folded = MarkupToolbarFit::firstFolded(m_fit ? m_fit->folded : 16);
    const ToolbarFace face =
        toolbarFace(slot, current, MarkupToolbarFit::contains(folded, current));
    auto* button = new MarkupToolLabel(face.symbol, face.text, face.menu);
    button->setFont(font());
    button->setCompact(compact);
    const QString help = toolbarHelp(slot);
    button->setToolTip(help);
    button->setAccessibleName(face.text);
    switch (slot.kind) {
    case Slot::Kind::tool:
        if (slot.tool == MarkupTool::shapes) {
            // Shapes doesn't set a tool itself. It emits a signal with the button, so the receiver
            // can tell where the request came from.
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { emit shapesRequested(button); });
        } else {
            connect(button, &QAbstractButton::clicked, this,
                    [this, tool = slot.tool] { m_model.setTool(tool); });
        }
        break;
    case Slot::Kind::more: button->setPopupMenu(m_moreMenu.get()); break;
    case Slot::Kind::undo:
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.undo(); });
        break;
    case Slot::Kind::redo:
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.redo(); });
        break;
    case Slot::Kind::image: button->setPopupMenu(m_imageMenu.get()); break;
    case Slot::Kind::readText:
        connect(button, &QAbstractButton::clicked, this, &MarkupToolbar::readText);
        break;
    case Slot::Kind::copy:
        connect(button, &QAbstractButton::clicked, this, &MarkupToolbar::copy);
        break;
    case Slot::Kind::save:
        // Save has two gestures: a click saves at once, while holding opens the menu of file
        // types.
        button->setHoldMenu(m_saveMenu.get());
        connect(button, &QAbstractButton::clicked, this, &MarkupToolbar::save);
        break;
    case Slot::Kind::pin:
        connect(button, &QAbstractButton::clicked, this, &MarkupToolbar::pin);
        break;
    case Slot::Kind::share: button->setPopupMenu(m_shareMenu.get()); break;
    case Slot::Kind::drag: button->setDragStarter([this] { startDrag(); }); break;
    }
    return button;
}

// Replaces the whole row according to `m_fit`. Without a fit it takes the narrowest form: symbols
// only, with everything in the fold order folded.
void MarkupToolbar::buildRow()
{
    // Set before the heights change below. If fixing the height sends a resize event, refit then
    // finds a built row with the same fit and only refreshes states instead of building again.
    m_built = true;
    const bool labels = m_fit ? m_fit->labels : false;
    const int foldedCount = m_fit ? m_fit->folded : int(MarkupToolbarFit::foldOrder().size());
    const QList<Item> folded = MarkupToolbarFit::firstFolded(foldedCount);
    // More appears as soon as one item is folded: a count of 0 gives a row without it, a count of
    // 1 a row with it.
    m_shown = MarkupToolbarFit::rowSlots(folded, foldedCount >= 1);
    fillMoreMenu(folded);

    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    m_buttons.clear();
    for (const Slot& slot : std::as_const(m_shown)) {
        // The expanding spacer, at least 8 wide, takes up the spare width, so undo and the slots
        // after it sit at the right end.
        if (slot.kind == Slot::Kind::undo)
            layout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding));
        MarkupToolLabel* button = makeButton(slot, !labels);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append({slot, button});
    }
    // takeWidget gives up ownership of the old row, so it is deleted here along with its buttons.
    // By now `m_buttons` lists only the new ones.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(row);
    m_scroll->setFixedHeight(row->sizeHint().height());
    setFixedHeight(row->sizeHint().height());
    updateStates();
}

// Brings the existing buttons in line with the model without changing the layout. The highlight
// goes to the current tool's button or, when that tool is folded, to More, which also changes its
// symbol and text.
void MarkupToolbar::updateStates()
{
    const MarkupTool current = m_model.tool();
    const QList<Item> folded = MarkupToolbarFit::firstFolded(m_fit ? m_fit->folded : 16);
    const bool currentFolded = MarkupToolbarFit::contains(folded, current);
    for (const auto& [slot, button] : std::as_const(m_buttons)) {
        if (!button)
            continue;
        switch (slot.kind) {
        case Slot::Kind::tool: button->setHighlighted(current == slot.tool); break;
        case Slot::Kind::more: {
            const ToolbarFace face = toolbarFace(slot, current, currentFolded);
            button->setSymbol(face.symbol);
            button->setText(face.text);
            button->setHighlighted(currentFolded);
            break;
        }
        case Slot::Kind::undo: button->setEnabled(m_model.canUndo()); break;
        case Slot::Kind::redo: button->setEnabled(m_model.canRedo()); break;
        default: break;
        }
    }
}

// Creates the four menus afresh, deleting any earlier ones. Buttons still pointing to the old
// menus must then be replaced, so a caller has to force a new row afterwards. Share and More start
// empty: Share is filled whenever it opens, More whenever a row is built.
void MarkupToolbar::buildMenus()
{
    m_imageMenu = std::make_unique<QMenu>(toolbarText("Image"));
    m_imageMenu->addAction(toolbarText("Rotate 90°"), this, [this] { m_model.rotate(); });
    m_imageMenu->addAction(toolbarText("Flip horizontally"), this, [this] { m_model.flip(); });
    m_imageMenu->addAction(toolbarText("Paste an image on top"), this, [this] {
        // A pasteboard without a usable picture yields a null image, which is passed on as it is;
        // the beep depends solely on the model's answer.
        if (!m_model.insertImage(pasteboardPicture(platform::Platform::current().pasteboard())))
            QApplication::beep();
    });
    m_imageMenu->addSeparator();
    m_imageMenu->addAction(toolbarText("Resize…"), this,
                           [this] { emit resizeRequested(m_model.size().width()); });
    m_imageMenu->addSeparator();
    m_imageMenu->addAction(toolbarText("Add a border (current colour)"), this,
                           [this] { m_model.addFrame(MarkupModel::FrameStyle::border); });
    m_imageMenu->addAction(toolbarText("Add a white margin and a shadow"), this,
                           [this] { m_model.addFrame(MarkupModel::FrameStyle::margin); });
    m_imageMenu->addAction(toolbarText("Add a coloured background"), this,
                           [this] { m_model.addFrame(MarkupModel::FrameStyle::background); });

    m_saveMenu = std::make_unique<QMenu>(toolbarText("Save"));
    m_saveMenu->addAction(toolbarText("Save as PNG…"), this,
                          [this] { saveAs(QStringLiteral("png")); });
    m_saveMenu->addAction(toolbarText("Save as JPG…"), this,
                          [this] { saveAs(QStringLiteral("jpeg")); });
    m_saveMenu->addAction(toolbarText("Save as PDF…"), this,
                          [this] { saveAs(QStringLiteral("pdf")); });

    m_shareMenu = std::make_unique<QMenu>(toolbarText("Share"));
    QMenu* share = m_shareMenu.get();
    connect(share, &QMenu::aboutToShow, this, [this, share] { fillShareMenu(share); });

    m_moreMenu = std::make_unique<QMenu>(toolbarText("More"));
}

// Serves both the Share button's menu and the Share submenu of More, hence the parameter. It runs
// just before the menu shows, so the list of programs is current. A host without the
// `applications` callback gets just the history entry.
void MarkupToolbar::fillShareMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    // The programs that open a PNG. The picture's file is written when one of them is chosen,
    // not each time the menu opens.
    const QList<platform::ApplicationChoice> choices =
        m_export.context().applications ? m_export.context().applications(QStringLiteral("image/png"))
                                        : QList<platform::ApplicationChoice>{};
    for (const platform::ApplicationChoice& choice : choices) {
        // The identifier is captured by value because the list of choices is gone by the time an
        // entry is chosen. If the temporary file can't be made, nothing is opened.
        QAction* action = menu->addAction(
            QIcon(QPixmap::fromImage(choice.icon)), choice.name, this, [this, id = choice.identifier] {
                const std::optional<QString> file = m_export.tempFile(m_model);
                if (file && m_export.context().openWith)
                    m_export.context().openWith(*file, id);
            });
        action->setData(choice.identifier);
    }
    if (!choices.isEmpty())
        menu->addSeparator();
    menu->addAction(toolbarText("Show history"), this, [this] {
        if (m_export.context().showHistory)
            m_export.context().showHistory();
    });
}

// Offers the folded items, in the order of the tool list and then Image, Read text, Pin and Share.
// No other kind gets an entry, so adding one to the fold order means adding it here too.
void MarkupToolbar::fillMoreMenu(const QList<Item>& folded)
{
    QMenu* menu = m_moreMenu.get();
    menu->clear();
    const QColor ink = palette().color(QPalette::WindowText);
    bool anyTool = false;
    for (MarkupTool tool : MarkupTools::all()) {
        if (!MarkupToolbarFit::contains(folded, tool))
            continue;
        anyTool = true;
        menu->addAction(MarkupSymbol::icon(MarkupTools::symbol(tool), ink),
                        MarkupTools::label(tool), this, [this, tool] { m_model.setTool(tool); });
    }
    using K = Item::Kind;
    const auto isFolded = [&](K kind) { return MarkupToolbarFit::contains(folded, Item{kind, {}}); };
    // The separator is added only with entries on both sides of it: at least one folded tool above
    // and one folded action below.
    if (anyTool && (isFolded(K::image) || isFolded(K::readText) || isFolded(K::pin)
                    || isFolded(K::share)))
        menu->addSeparator();
    if (isFolded(K::image)) {
        QMenu* image = menu->addMenu(toolbarText("Image"));
        // The submenu shares the action objects of the Image menu, which still owns them. Changes
        // to those actions show in both places, and they vanish from here when that menu is
        // replaced.
        image->addActions(m_imageMenu->actions());
    }
    if (isFolded(K::readText))
        menu->addAction(toolbarText("Read text"), this, &MarkupToolbar::readText);
    if (isFolded(K::pin))
        menu->addAction(toolbarText("Pin"), this, &MarkupToolbar::pin);
    if (isFolded(K::share)) {
        QMenu* share = menu->addMenu(toolbarText("Share"));
        connect(share, &QMenu::aboutToShow, this, [this, share] { fillShareMenu(share); });
    }
}

void MarkupToolbar::copy()
{
    m_export.copy(m_model);
}

void MarkupToolbar::save()
{
    m_export.save(m_model, window());
}

void MarkupToolbar::saveAs(const QString& type)
{
    m_export.saveAs(m_model, window(), type);
}

void MarkupToolbar::pin()
{
    // The request to close goes out only if pinning succeeded; otherwise the window stays open
    // with the picture.
    if (m_export.pin(m_model, window()))
        emit closeRequested();
}

void MarkupToolbar::readText()
{
    m_model.recognizeText();
}

// Offers the picture in two forms, as PNG bytes and as a file URL, so a target can take whichever
// it accepts. The result is never null: it is empty if no file could be written, and has the URL
// alone if the file can't be read back.
std::unique_ptr<QMimeData> MarkupToolbar::dragData()
{
    auto data = std::make_unique<QMimeData>();
    const std::optional<QString> file = m_export.tempFile(m_model);
    if (!file)
        return data;
    QFile written(*file);
    if (written.open(QIODevice::ReadOnly))
        data->setData(QStringLiteral("image/png"), written.readAll());
    data->setUrls({QUrl::fromLocalFile(*file)});
    return data;
}

void MarkupToolbar::startDrag()
{
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data, hence the release.
    drag->setMimeData(dragData().release());
    if (MarkupToolLabel* handle = button({Slot::Kind::drag, {}})) {
        // The picture follows below and right of the pointer, never under it, so the window
        // under the pointer is the one the drop goes to.
        drag->setPixmap(handle->grab());
        // A negative hot spot puts the picture's corner away from the pointer: with the pointer at
        // (100, 100), the corner is at (112, 112).
        drag->setHotSpot(QPoint(-12, -12));
    }
    // Only copying is offered, so a drop target isn't invited to move the temporary file away.
    drag->exec(Qt::CopyAction);
}

// The measured widths don't depend on the toolbar's own width, so a resize needs a new fit but no
// new measuring.
void MarkupToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refit();
}

void MarkupToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Either change makes the measured widths stale, and a new language also outdates the menu
    // texts.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange) {
        buildMenus();
        measure();
        // Forces a new row even when the fit comes out the same. Without it the old buttons would
        // keep their old text and font, and pointers to the menus just deleted.
        m_built = false;
        refit();
    }
}
