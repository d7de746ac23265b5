/*
 * Builds a row of menus and small buttons that format text, and keeps it in step with a
 * MarkupModel. The controls hold no formatting of their own: a click calls a setter of the model,
 * and the model's change signals lead to refresh(), which reads the current values back and
 * relabels or lights the controls. The lit buttons are found by their translated help text, so the
 * strings given to addButton() and those looked up in refresh() have to agree word for word. The
 * buttons must exist before the first refresh(), which is why the constructor calls it last.
 */
#include "markup/ui/markup_text_options.h"

#include "core/system_words.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_tool_label.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// The context has to stay the same as in the QT_TRANSLATE_NOOP marks below, or the marked strings
// would not find their translations. Tooltips and lookups both pass through this function, so
// whatever keys() does to a text happens to both and they still compare equal.
QString textOptionText(const char* text)
{
    return SystemWords::keys(QCoreApplication::translate("MarkupTextOptions", text));
}

// The menu is a child of the button and comes back empty for the caller to fill. InstantPopup
// opens it as soon as the button is pressed, so no click handler is needed.
QToolButton* textOptionMenuButton(QWidget* parent, const QString& symbol, const QString& help)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setIcon(MarkupSymbol::icon(symbol, parent->palette().color(QPalette::WindowText)));
    button->setIconSize({14, 14});
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    button->setToolTip(help);
    // Takes away the small arrow Qt draws on a button with a menu.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    button->setMenu(new QMenu(button));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QFrame* textOptionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(22);
    return line;
}

// The name of the system's font: the Mac's own on the Mac.
QString textOptionSystemFont()
{
    return SystemWords::onMac() ? textOptionText(QT_TRANSLATE_NOOP("MarkupTextOptions", "Mac font"))
                                : textOptionText(QT_TRANSLATE_NOOP("MarkupTextOptions", "System font"));
}

// The system's yellow, as the desktop's palettes draw it.
QColor textOptionYellow()
{
    return QColor(255, 204, 0);
}

} // namespace

MarkupTextOptions::MarkupTextOptions(MarkupModel& model, QList<std::optional<QString>> fontNames,
                                     QWidget* parent)
    : QWidget(parent), m_model(model), m_fontNames(std::move(fontNames))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_font = textOptionMenuButton(this, QStringLiteral("character"), textOptionText("Font"));
    // Goes over the member, since the parameter was moved from in the initialiser list. The lambda
    // copies the family, so the action keeps its own value after the loop; an absent one is passed
    // on as nullopt.
    for (const std::optional<QString>& family : std::as_const(m_fontNames)) {
        QAction* action = m_font->menu()->addAction(
            family ? *family : textOptionSystemFont(), this,
            [this, family] { m_model.setFamily(family); });
        if (family) {
            QFont font(*family);
            font.setPixelSize(13);
            action->setFont(font);
        }
    }
    layout->addWidget(m_font);

    m_background = textOptionMenuButton(this, QStringLiteral("text.bubble"),
                                        textOptionText("Label, speech bubble or outline behind the text"));
    m_background->setText(textOptionText("Background"));
    QMenu* background = m_background->menu();
    using TB = MarkupModel::TextBackground;
    // The colour comes in as a function and is called at the click, not when the menu is built.
    // That lets the entries for the current colour use the model's colour of that moment. The
    // outer lambda may capture by reference because it runs only inside this constructor; the
    // inner one outlives it and so copies kind and colour.
    const auto addBackground = [&](const char* title, TB kind, std::function<QColor()> colour) {
        background->addAction(textOptionText(title), this, [this, kind, colour] {
            m_model.setTextBackground(kind, colour());
        });
    };
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "No background"), TB::none,
                  [] { return QColor(Qt::white); });
    background->addSeparator();
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "White label"), TB::label,
                  [] { return QColor(Qt::white); });
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "Black label"), TB::label,
                  [] { return QColor(Qt::black); });
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "Yellow label"), TB::label,
                  textOptionYellow);
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "Label in the current colour"),
                  TB::label, [this] { return m_model.color(); });
    background->addSeparator();
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "White speech bubble"), TB::bubble,
                  [] { return QColor(Qt::white); });
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "Yellow speech bubble"), TB::bubble,
                  textOptionYellow);
    addBackground(QT_TRANSLATE_NOOP("MarkupTextOptions", "Speech bubble in the current colour"),
                  TB::bubble, [this] { return m_model.color(); });
    background->addSeparator();
    background->addAction(textOptionText("No outline"), this,
                          [this] { m_model.setTextOutline(std::nullopt); });
    background->addAction(textOptionText("White outline"), this,
                          [this] { m_model.setTextOutline(QColor(Qt::white)); });
    background->addAction(textOptionText("Black outline"), this,
                          [this] { m_model.setTextOutline(QColor(Qt::black)); });
    layout->addWidget(m_background);

    m_size = textOptionMenuButton(this, QStringLiteral("textformat.size"),
                                  textOptionText("Text size"));
    for (int size : sizes())
        m_size->menu()->addAction(QString::number(size), this,
                                  [this, size] { m_model.setTextSize(size); });
    layout->addWidget(m_size);

    auto* styles = new QHBoxLayout;
    styles->setSpacing(0);
    connect(addButton(styles, QStringLiteral("textformat.size.smaller"), textOptionText("Smaller")),
            &QAbstractButton::clicked, this,
            [this] { m_model.setTextSize(smaller(m_model.currentTextSize())); });
    connect(addButton(styles, QStringLiteral("textformat.size.larger"), textOptionText("Larger")),
            &QAbstractButton::clicked, this,
            [this] { m_model.setTextSize(larger(m_model.currentTextSize())); });
    connect(addButton(styles, QStringLiteral("bold"), textOptionText("Bold (⌘B)")),
            &QAbstractButton::clicked, this, [this] { m_model.toggleBold(); });
    connect(addButton(styles, QStringLiteral("italic"), textOptionText("Italic (⌘I)")),
            &QAbstractButton::clicked, this, [this] { m_model.toggleItalic(); });
    connect(addButton(styles, QStringLiteral("underline"), textOptionText("Underline (⌘U)")),
            &QAbstractButton::clicked, this, [this] { m_model.toggleUnderline(); });
    layout->addLayout(styles);
    layout->addWidget(textOptionDivider(this));

    auto* alignments = new QHBoxLayout;
    alignments->setSpacing(0);
    // The texts and the values are matched by index, so both arrays need the same order, and the
    // loop bound has to follow their length.
    const std::pair<const char*, const char*> alignTexts[] = {
        {"text.alignleft", QT_TRANSLATE_NOOP("MarkupTextOptions", "Align left")},
        {"text.aligncenter", QT_TRANSLATE_NOOP("MarkupTextOptions", "Centre")},
        {"text.alignright", QT_TRANSLATE_NOOP("MarkupTextOptions", "Align right")},
        {"text.justify", QT_TRANSLATE_NOOP("MarkupTextOptions", "Justify")},
    };
    const TextAlignment alignValues[] = {TextAlignment::left, TextAlignment::center,
                                         TextAlignment::right, TextAlignment::justified};
    for (int i = 0; i < 4; ++i) {
        connect(addButton(alignments, QString::fromLatin1(alignTexts[i].first),
                          textOptionText(alignTexts[i].second)),
                &QAbstractButton::clicked, this,
                [this, value = alignValues[i]] { m_model.setAlignment(value); });
    }
    layout->addLayout(alignments);

    auto* verticals = new QHBoxLayout;
    verticals->setSpacing(0);
    const std::pair<const char*, const char*> verticalTexts[] = {
        {"align.vertical.top", QT_TRANSLATE_NOOP("MarkupTextOptions", "Top of the box")},
        {"align.vertical.center", QT_TRANSLATE_NOOP("MarkupTextOptions", "Middle of the box")},
        {"align.vertical.bottom", QT_TRANSLATE_NOOP("MarkupTextOptions", "Bottom of the box")},
    };
    const double verticalValues[] = {0, 0.5, 1};
    for (int i = 0; i < 3; ++i) {
        connect(addButton(verticals, QString::fromLatin1(verticalTexts[i].first),
                          textOptionText(verticalTexts[i].second)),
                &QAbstractButton::clicked, this,
                [this, value = verticalValues[i]] { m_model.setVertical(value); });
    }
    layout->addLayout(verticals);

    // A change of selection matters too, since the current values are asked of the model anew and
    // may differ for the newly selected text.
    connect(&m_model, &MarkupModel::textChanged, this, &MarkupTextOptions::refresh);
    connect(&m_model, &MarkupModel::selectionChanged, this, &MarkupTextOptions::refresh);
    connect(&m_model, &MarkupModel::annotationsChanged, this, &MarkupTextOptions::refresh);
    refresh();
}

const QList<int>& MarkupTextOptions::sizes()
{
    static const QList<int> list{12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160};
    return list;
}

// Steps down by 4 and stops at 8: 24 gives 20, and 10 gives 8 because 6 is under the floor. The
// result need not be one of sizes(), as 48 gives 44.
int MarkupTextOptions::smaller(qint64 current)
{
    return int(qMax<qint64>(current - 4, 8));
}

// Steps up by 4 with no upper bound here, so 160, the largest menu size, gives 164.
int MarkupTextOptions::larger(qint64 current)
{
    return int(current + 4);
}

// Besides making the button, enters it in m_buttons, where button() searches. A button made
// another way would not be reached by refresh().
MarkupAlignButton* MarkupTextOptions::addButton(QHBoxLayout* layout, const QString& symbol,
                                                const QString& help)
{
    auto* button = new MarkupAlignButton(symbol, help, this);
    layout->addWidget(button);
    m_buttons.append(button);
    return button;
}

// Compares with the tooltip, which is in the user's language, so the argument must be translated
// as well. Gives the first match, or null when there is none.
MarkupAlignButton* MarkupTextOptions::button(const QString& help) const
{
    for (MarkupAlignButton* button : m_buttons) {
        if (button->toolTip() == help)
            return button;
    }
    return nullptr;
}

// Reads from the model and writes to the widgets without calling a setter of the model, so it
// starts no new change.
void MarkupTextOptions::refresh()
{
    const std::optional<QString> family = m_model.currentFamily();
    m_font->setText(family ? *family : textOptionSystemFont());
    m_size->setText(textOptionText("Size %1").arg(m_model.currentTextSize()));
    const std::optional<TextFont> font = m_model.currentFont();
    const TextAlignment alignment = m_model.currentAlignment();
    // Positions between the three the buttons set are put down to one of them: 0.2 counts as top,
    // 0.25 to 0.75 as middle and 0.8 as bottom.
    const double vertical = m_model.currentVertical();
    // A help text that matches no button is passed over silently, so a tooltip and its line below
    // have to be changed together.
    const auto set = [this](const char* help, bool on) {
        if (MarkupAlignButton* found = button(textOptionText(help)))
            found->setOn(on);
    };
    set("Bold (⌘B)", font && font->bold());
    set("Italic (⌘I)", font && font->italic());
    set("Align left", alignment == TextAlignment::left || alignment == TextAlignment::natural);
    set("Centre", alignment == TextAlignment::center);
    set("Align right", alignment == TextAlignment::right);
    set("Justify", alignment == TextAlignment::justified);
    set("Top of the box", vertical < 0.25);
    set("Middle of the box", vertical >= 0.25 && vertical <= 0.75);
    set("Bottom of the box", vertical > 0.75);
}
