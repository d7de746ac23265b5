/*
 * Shows the saved looks in a small popover and lets the user apply, star, save, rename or delete
 * them. One page is shown at a time: turnTo() records the page and the look it concerns, and
 * rebuild() replaces the whole content with widgets made for it. Typed names live in name_,
 * outside those widgets, and are set before a form opens. Changes go through the model, whose
 * looksChanged signal rebuilds the list and the delete page but leaves an open form alone.
 */
#include "editor/tracks/looks/ui/recording_looks_menu.h"

#include "brand/brand.h"
#include "brand/brand_divider.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page inside gets 300 - 2 × 14 = 272 pixels, which rebuild() fixes so that wrapped text knows
// its width.
constexpr int menuWidth = 300;
constexpr int inset = 14;

QLabel* headline(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(TextStyle::headline, label->font()));
    return label;
}

// A caption-sized note in the secondary colour, wrapped to the menu's width, never cut.
QLabel* note(const QString& text, QWidget* parent)
{
    return SidebarParts::caption(text, parent);
}

// The text with a break allowed between any two characters, so a long name without spaces
// still wraps in a title.
QString breakable(const QString& text)
{
    QString out;
    // Breaks fall between graphemes, so a letter and its combining accent, or a joined emoji, stay
    // together.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the text then
        // ends the loop.
        if (end <= start)
            end = text.size();
        // A zero-width space goes before each grapheme but the first: "abc" gets two of them and
        // looks the same.
        if (start > 0)
            out += QChar(0x200B);
        out += text.mid(start, end - start);
        start = end;
    }
    return out;
}

// A small symbol button: the accent colour when on, the secondary colour when off.
QToolButton* icon(const QString& symbol, const QString& help, bool on, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(22, 20);
    button->setIconSize(QSize(14, 14));
    button->setIcon(Symbols::icon(symbol, on ? Brand::accent() : SidebarParts::secondaryInk(parent)));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

// A look's name as a link: on one line, cut with an ellipsis at its end to the width it has.
class LookName final : public QPushButton {
public:
    LookName(const QString& name, QWidget* parent) : QPushButton(name, parent), name_(name)
    {
        setFlat(true);
        // The Ignored policy stops a long name from widening the row; the button takes what the
        // icons leave.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 2px 0; color: palette(link); }"));
        // Screen readers get the full name even when the visible text is cut.
        setAccessibleName(name);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        // Cuts from name_ and not from the current text, which may already be shortened, so a
        // wider button shows more of the name again.
        setText(QFontMetrics(font()).elidedText(name_, Qt::ElideRight, std::max(0, width() - 4)));
    }

private:
    QString name_;
};

} // namespace

RecordingLooksMenu::RecordingLooksMenu(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("looksMenu"));
    setFixedWidth(menuWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(inset, inset, inset, inset);
    // Ties the menu's size to its layout, so it grows and shrinks with the page shown.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    column_ = outer;
    // Passing this as the context ends the connection when the menu is destroyed.
    connect(&model_, &RecordingEditorModel::looksChanged, this, [this] {
        // A form keeps what is typed in it; the list shows the new library.
        if (page_ == Page::list || page_ == Page::deleting)
            rebuild();
    });
    rebuild();
}

void RecordingLooksMenu::showEvent(QShowEvent* event)
{
    // Reads the stored library on every showing, so a look saved elsewhere since the last time
    // appears.
    model_.setLooks(model_.lookServices().looksSetting());
    QWidget::showEvent(event);
}

void RecordingLooksMenu::keyPressEvent(QKeyEvent* event)
{
    // On any page but the list, Escape acts as Cancel and is accepted so that it goes no further.
    // On the list it is left to QWidget.
    if (event->key() == Qt::Key_Escape && page_ != Page::list) {
        turnTo(Page::list);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordingLooksMenu::paintEvent(QPaintEvent*)
{
    // A popover of its own: the window's colour inside a thin outline.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.25);
    painter.setPen(outline);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the
    // rectangle is made one smaller to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RecordingLooksMenu::turnTo(Page page, const std::optional<QUuid>& look)
{
    // Both are set before rebuild(), because the page builders read them. For a form, the caller
    // must also have set name_, which fills the field.
    page_ = page;
    pageLook_ = look;
    rebuild();
}

void RecordingLooksMenu::rebuild()
{
    // rebuild() often runs from a click on a button inside the old content, so that content can't
    // be deleted at once: the button is still delivering its signal. Hiding it takes it out of the
    // layout until deleteLater() removes it.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The old field goes with the old content. A null pointer also tells the focus step below that
    // the page has no name field.
    nameField_ = nullptr;
    content_ = new QWidget(this);
    content_->setFixedWidth(menuWidth - 2 * inset);
    auto* items = new QVBoxLayout(content_);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);
    // content_ and its layout must be in place before the switch, since every builder adds to
    // them.
    column_->addWidget(content_);
    switch (page_) {
    case Page::list:
        buildList();
        break;
    case Page::saving:
        buildForm(tr("Save this look"), tr("Save"));
        break;
    case Page::renaming:
        buildForm(tr("Rename this look"), tr("Rename"));
        break;
    case Page::deleting:
        buildDelete();
        break;
    }
    content_->show();
    // A form starts with its name selected, so typing replaces it. Elsewhere the menu itself takes
    // the focus, so that Escape reaches keyPressEvent().
    if (nameField_) {
        nameField_->setFocus();
        nameField_->selectAll();
    } else {
        setFocus();
    }
    adjustSize();
}

void RecordingLooksMenu::buildList()
{
    // The cast holds because rebuild() gives content_ a QVBoxLayout.
    auto* items = static_cast<QVBoxLayout*>(content_->layout());
    items->addWidget(headline(tr("Looks"), content_));
    auto* saveButton = new QPushButton(Symbols::icon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)),
                                       tr("Save this look…"), content_);
    saveButton->setObjectName(QStringLiteral("saveLook"));
    // Keeps Return in a surrounding dialog from pressing this button.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // Must come before turnTo(), which builds the form and copies name_ into its field.
        name_ = RecordingLookEdits::suggestedName(model_.lookServices().looksSetting());
        turnTo(Page::saving);
    });
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(saveButton);
    saveRow->addStretch(1);
    items->addLayout(saveRow);

    const std::vector<RecordingLook> looks = RecordingLook::saved(model_.looks());
    // With nothing saved, the hint stands in for the rows and the note about the star.
    if (looks.empty()) {
        items->addWidget(note(tr("Save a look here to use it again in one click, in any project."), content_));
        return;
    }
    items->addWidget(Brand::divider(content_));
    // This layout has to be the last item while the rows are added, because addRow() finds it by
    // that position. Add the divider and the note only after the loop.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    items->addLayout(rows);
    for (std::size_t i = 0; i < looks.size(); ++i)
        addRow(looks[i], int(i));
    items->addWidget(Brand::divider(content_));
    items->addWidget(note(tr("The look with a star is given to every new Editor recording; click the star again to take it back."),
                          content_));
}

// Builds one row: the name that applies the look, then star, pencil and bin. The index serves only
// the object names, such as "star-0"; the actions use the look's id.
void RecordingLooksMenu::addRow(const RecordingLook& look, int index)
{
    auto* rows = static_cast<QVBoxLayout*>(content_->layout()->itemAt(content_->layout()->count() - 1)->layout());
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const QString n = QString::number(index);

    auto* name = new LookName(look.name, content_);
    name->setObjectName(QStringLiteral("apply-") + n);
    name->setToolTip(tr("Apply this look"));
    // The id is captured by value, since look belongs to a vector that is gone once buildList()
    // returns.
    connect(name, &QPushButton::clicked, this, [this, id = look.id] { model_.applyLook(id); });
    row->addWidget(name, 1);

    // At most one look is starred, because the library holds a single optional id; an empty one
    // matches no look.
    const bool starred = model_.looks().forNewRecordings == look.id;
    QToolButton* star = icon(starred ? QStringLiteral("star.fill") : QStringLiteral("star"),
                             tr("Use for new recordings"), starred, content_);
    star->setObjectName(QStringLiteral("star-") + n);
    // The star is a toggle: starred, as it was when the row was built, clears the choice,
    // otherwise this look takes it. The edit starts from the stored library and not the model's
    // copy, and the result goes to the settings first and then to the model.
    connect(star, &QToolButton::clicked, this, [this, id = look.id, starred] {
        const RecordingLookLibrary library = RecordingLookEdits::useForNewRecordings(
            model_.lookServices().looksSetting(), starred ? std::nullopt : std::optional<QUuid>(id));
        model_.lookServices().saveLooksSetting(library);
        model_.setLooks(library);
    });
    row->addWidget(star);

    QToolButton* pencil = icon(QStringLiteral("pencil"), tr("Rename this look"), false, content_);
    pencil->setObjectName(QStringLiteral("rename-") + n);
    // The name is captured in full, so the form starts from it even when the row shows it cut.
    connect(pencil, &QToolButton::clicked, this, [this, id = look.id, shown = look.name] {
        name_ = shown;
        turnTo(Page::renaming, id);
    });
    row->addWidget(pencil);

    QToolButton* bin = icon(QStringLiteral("trash"), tr("Delete this look"), false, content_);
    bin->setObjectName(QStringLiteral("delete-") + n);
    connect(bin, &QToolButton::clicked, this, [this, id = look.id] { turnTo(Page::deleting, id); });
    row->addWidget(bin);
    rows->addLayout(row);
}

// Serves both saving and renaming. The page is read once, while building, and the handlers keep
// that answer in saving.
void RecordingLooksMenu::buildForm(const QString& title, const QString& confirm)
{
    auto* items = static_cast<QVBoxLayout*>(content_->layout());
    items->addWidget(headline(title, content_));
    nameField_ = new QLineEdit(name_, content_);
    nameField_->setObjectName(QStringLiteral("name"));
    nameField_->setPlaceholderText(tr("Name"));
    // textEdited fires only for the user's own typing, so name_ follows the field without being
    // set by code that fills it.
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { name_ = text; });
    const bool saving = page_ == Page::saving;
    connect(nameField_, &QLineEdit::returnPressed, this, [this, saving] { saving ? save() : rename(); });
    items->addWidget(nameField_);
    if (saving)
        items->addWidget(note(tr("It keeps the canvas, the camera's look, the pointer and the captions' style. Never the crop, "
                                 "the frame's title, texts, masks, images or zooms."),
                              content_));
    auto* done = new QPushButton(confirm, content_);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this, saving] { saving ? save() : rename(); });
    addButtons(done);
}

void RecordingLooksMenu::buildDelete()
{
    auto* items = static_cast<QVBoxLayout*>(content_->layout());
    QString name;
    // The name is looked up on each build, so a change in the library while this page is open
    // shows in the title. If the look is gone, the name stays empty.
    for (const RecordingLook& look : RecordingLook::saved(model_.looks()))
        if (pageLook_ && look.id == *pageLook_) {
            name = look.name;
            break;
        }
    QLabel* title = headline(tr("Delete the look “%1”?").arg(breakable(name)), content_);
    title->setObjectName(QStringLiteral("deleteTitle"));
    items->addWidget(title);
    items->addWidget(note(tr("This can't be undone."), content_));
    // The extra warning appears only for the starred look, as deleting it affects later recordings
    // too.
    if (pageLook_ && model_.looks().forNewRecordings == *pageLook_)
        items->addWidget(note(tr("New Editor recordings will then start with no look."), content_));
    // No key deletes: only a click on the button.
    auto* remove = new QPushButton(tr("Delete"), content_);
    remove->setAutoDefault(false);
    // Without focus the button can't be pressed with Space, and without autoDefault Return in a
    // dialog doesn't reach it.
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setStyleSheet(QStringLiteral("QPushButton { background: #d83b3b; color: white; border-radius: 5px; padding: 4px 12px; }"
                                         "QPushButton:pressed { background: #b52f2f; }"));
    connect(remove, &QPushButton::clicked, this, [this] {
        // pageLook_ is read at the click, before turnTo() replaces it.
        if (pageLook_)
            model_.deleteLook(*pageLook_);
        turnTo(Page::list);
    });
    addButtons(remove);
}

// Appends Cancel and the given button to the end of the page, so builders call it last. The
// button's own action is connected by the builder; here it only gets its object name and place.
void RecordingLooksMenu::addButtons(QPushButton* confirm)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), content_);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    // Leaves without touching the library. The text left in name_ does no harm, as both ways into
    // a form set it anew.
    connect(cancel, &QPushButton::clicked, this, [this] { turnTo(Page::list); });
    confirm->setObjectName(QStringLiteral("confirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    static_cast<QVBoxLayout*>(content_->layout())->addLayout(buttons);
}

void RecordingLooksMenu::save()
{
    (void)model_.saveLook(name_);
    // The list returns whatever saveLook() reported, since its result is dropped above.
    turnTo(Page::list);
}

void RecordingLooksMenu::rename()
{
    // Without a look id nothing is renamed and the menu just goes back to the list.
    if (pageLook_)
        model_.renameLook(*pageLook_, name_);
    turnTo(Page::list);
}
