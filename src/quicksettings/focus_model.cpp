/*
 * Drives Control Centre through its accessibility tree to read or press Focus modes, and keeps the
 * last result for the user interface. FocusModel::start() takes a request on the main thread,
 * looks up the process there and hands ControlCentreFocus::run() to a serial queue, because the
 * run blocks while it polls. The result returns as a queued call on the application object, which
 * releases the flyout, logs a failure and then updates the model if it still exists. loading_ is
 * set before the work is queued and cleared in that last step, which keeps runs from overlapping.
 */
#include "quicksettings/focus_model.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/workspace.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QPointer>

#include <thread>

namespace {

using platform::AXElement;
using namespace std::chrono_literals;

const QString focusTileId = QStringLiteral("controlcenter-focus-modes");
const QString focusHeaderId = QStringLiteral("focus-modes-header");
const QString focusModePrefix = QStringLiteral("focus-mode-activity-");
const QString focusItemId = QStringLiteral("com.apple.menuextra.controlcenter");
// Only the start of the action's name is compared, so further text after it does not matter.
const QString focusDetails = QStringLiteral("Name:show details");

struct FocusSymbol {
    const char* word;
    const char* symbol;
};
// The table's order decides, not the word's place in the id: an id with both "personal" and "work"
// gets the person symbol.
constexpr FocusSymbol focusSymbols[] = {
    {"donotdisturb", "moon.fill"},
    {"personal", "person.fill"},
    {"work", "briefcase.fill"},
    {"sleep", "bed.double.fill"},
    {"driving", "car.fill"},
    {"fitness", "figure.run"},
    {"gaming", "gamecontroller.fill"},
    {"mindfulness", "brain.head.profile"},
    {"reading", "book.fill"},
    {"reduce-interruptions", "sparkles"},
};

platform::Accessibility& focusAccessibility()
{
    return platform::Platform::current().accessibility();
}

QList<AXElement> focusWindows(const AXElement& application)
{
    return AX::attr<QList<AXElement>>(application, QStringLiteral("AXWindows"))
        .value_or(QList<AXElement>{});
}

// Adds the element before its children, and searches below a mode's element too. When an id turns
// up again, the first element found is kept, and that is the one run() presses.
void collectFocusModes(const AXElement& element, int depth,
                       QList<ControlCentreFocus::Entry>& entries)
{
    const QString identifier = ControlCentreFocus::identifier(element);
    if (identifier.startsWith(focusModePrefix)) {
        const QString id = identifier.mid(focusModePrefix.size());
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const auto& entry) { return entry.id == id; });
        if (!listed) {
            ControlCentreFocus::Entry entry;
            entry.element = element;
            entry.id = id;
            entry.name =
                AX::attr<QString>(element, QStringLiteral("AXDescription")).value_or(QString());
            // A missing or mistyped value counts as off.
            entry.on = AX::attr<qint64>(element, QStringLiteral("AXValue")).value_or(0) != 0;
            entries.append(entry);
        }
    }
    if (depth < ControlCentreFocus::searchDepth)
        for (const AXElement& child : ControlCentreFocus::kids(element))
            collectFocusModes(child, depth + 1, entries);
}

// "[\"a\", \"b\"]", as a list of texts is written.
QString focusIdentifierList(const QStringList& identifiers)
{
    QStringList quoted;
    for (const QString& identifier : identifiers)
        quoted.append(QLatin1Char('"') + identifier + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString FocusMode::symbol() const
{
    // The id is searched for each word anywhere inside it, with regard to case; an id without a
    // known word gets the general moon symbol.
    for (const FocusSymbol& entry : focusSymbols)
        if (id.contains(QLatin1String(entry.word)))
            return QString::fromLatin1(entry.symbol);
    return QStringLiteral("moon.circle.fill");
}

ControlCentreFocus::ControlCentreFocus(Wait wait) : wait_(std::move(wait)) {}

QList<AXElement> ControlCentreFocus::kids(const AXElement& element)
{
    return AX::attr<QList<AXElement>>(element, QStringLiteral("AXChildren"))
        .value_or(QList<AXElement>{});
}

QString ControlCentreFocus::identifier(const AXElement& element)
{
    return AX::attr<QString>(element, QStringLiteral("AXIdentifier")).value_or(QString());
}

QStringList ControlCentreFocus::actions(const AXElement& element)
{
    QStringList names;
    // On an error the list is dropped whole, so callers see an element without actions.
    if (focusAccessibility().copyActionNames(element, &names) != platform::AXError::success)
        return {};
    return names;
}

// Depth first, testing an element before its children. The test comes before the depth check, so
// elements at depth 25 are still tested but not descended into; the bound also ends the search in
// a tree that loops.
std::optional<AXElement> ControlCentreFocus::find(const AXElement& element, int depth,
                                                  const std::function<bool(const AXElement&)>& test)
{
    if (test(element))
        return element;
    if (depth >= searchDepth)
        return std::nullopt;
    for (const AXElement& child : kids(element))
        if (std::optional<AXElement> found = find(child, depth + 1, test))
            return found;
    return std::nullopt;
}

QList<ControlCentreFocus::Entry> ControlCentreFocus::modes(const AXElement& application)
{
    QList<Entry> entries;
    for (const AXElement& window : focusWindows(application))
        collectFocusModes(window, 0, entries);
    return entries;
}

void ControlCentreFocus::pause(std::chrono::milliseconds time, Result& result)
{
    // The time is counted even without a wait function, so the total is the sum of the requested
    // pauses and not a measured duration.
    result.waited += time;
    if (wait_)
        wait_(time);
}

// Each early return leaves result.modes empty, which is how the caller recognises a failure. The
// pauses add up to at most 30 × 50 + 20 × 50 + 300 = 2800 ms; the time taken by the accessibility
// calls comes on top.
ControlCentreFocus::Result ControlCentreFocus::run(std::optional<qint64> controlCentre,
                                                   const std::optional<QString>& pressing)
{
    Result result;
    if (!controlCentre)
        return result;
    const AXElement application = AX::application(*controlCentre, 1.0);
    const std::optional<AXElement> bar =
        AX::attr<AXElement>(application, QStringLiteral("AXExtrasMenuBar"));
    if (!bar) {
        // The log line includes the permission state, which tells a missing accessibility
        // permission from other reasons for an unreadable menu bar.
        result.logLine =
            QStringLiteral("Focus: Control Centre's menu bar items can't be read (accessibility: ") +
            (focusAccessibility().isProcessTrusted() ? QStringLiteral("true")
                                                     : QStringLiteral("false")) +
            QLatin1Char(')');
        return result;
    }
    const QList<AXElement> items = kids(*bar);
    std::optional<AXElement> item;
    QStringList seen;
    // The loop goes on after a match so that the log line can list every identifier when there is
    // none.
    for (const AXElement& candidate : items) {
        const QString id = identifier(candidate);
        seen.append(id);
        if (!item && id == focusItemId)
            item = candidate;
    }
    if (!item) {
        result.logLine =
            QStringLiteral("Focus: no Control Centre item among ") + focusIdentifierList(seen);
        return result;
    }

    const auto tileTest = [](const AXElement& element) { return identifier(element) == focusTileId; };
    // Accepts the tile as well as the list's header, so close() recognises Control Centre both
    // before and after the Focus list is opened.
    const auto openTest = [](const AXElement& element) {
        const QString id = identifier(element);
        return id == focusTileId || id == focusHeaderId;
    };
    // Every way out from here closes Control Centre, unless it closed by itself.
    const auto close = [&] {
        // The same press opens and closes Control Centre, so it is sent only while one of its
        // windows still shows Focus content; otherwise it could open it again.
        for (const AXElement& window : focusWindows(application)) {
            if (find(window, 0, openTest)) {
                focusAccessibility().performAction(*item, QStringLiteral("AXPress"));
                return;
            }
        }
    };

    focusAccessibility().performAction(*item, QStringLiteral("AXPress"));
    std::optional<AXElement> tile;
    // Polls for up to 1.5 s, pausing before each look because the press takes effect with a delay.
    // The inner break only leaves the windows; the loop condition then ends the polling.
    for (int attempt = 0; attempt < 30 && !tile; ++attempt) {
        pause(50ms, result);
        for (const AXElement& window : focusWindows(application))
            if ((tile = find(window, 0, tileTest)))
                break;
    }
    // Kept in a variable because the iterator below points into it.
    const QStringList tileActions = tile ? actions(*tile) : QStringList();
    const auto details = std::find_if(tileActions.begin(), tileActions.end(), [](const QString& name) {
        return name.startsWith(focusDetails);
    });
    // A tile without the details action is treated like a missing one, since its list could not be
    // opened.
    if (!tile || details == tileActions.end()) {
        result.logLine = QStringLiteral("Focus: Control Centre's Focus tile not found (%1 windows)")
                             .arg(focusWindows(application).size());
        close();
        return result;
    }
    focusAccessibility().performAction(*tile, *details);

    QList<Entry> entries;
    // Up to 1 s for the list to appear. The check at the top ends the loop as soon as a read found
    // a mode.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!entries.isEmpty())
            break;
        pause(50ms, result);
        entries = modes(application);
    }
    if (entries.isEmpty()) {
        result.logLine = QStringLiteral("Focus: Control Centre showed no Focus list");
        close();
        return result;
    }
    if (pressing) {
        const auto wanted = std::find_if(entries.begin(), entries.end(),
                                         [&](const Entry& entry) { return entry.id == *pressing; });
        // An id that is no longer listed presses nothing, and the run still returns the modes it
        // read.
        if (wanted != entries.end()) {
            focusAccessibility().performAction(wanted->element, QStringLiteral("AXPress"));
            // Gives the switch time to show in the tree before the states are read back.
            pause(300ms, result);
            QList<Entry> again = modes(application);
            // An empty second read keeps the first list, so the run doesn't turn into a failure
            // after the press.
            if (!again.isEmpty())
                entries = std::move(again);
        }
    }
    close();
    QList<FocusMode> list;
    for (const Entry& entry : std::as_const(entries))
        list.append({entry.id, entry.name, entry.on});
    result.modes = std::move(list);
    return result;
}

// queue_ is the last member and so the first to be destroyed, while the other members still exist.
FocusModel::FocusModel(std::function<std::optional<qint64>()> runningControlCentre,
                       std::function<void(bool)> holdOpen, ControlCentreFocus::Wait wait,
                       QObject* parent)
    : QObject(parent), runningControlCentre_(std::move(runningControlCentre)),
      holdOpen_(std::move(holdOpen)), wait_(std::move(wait)),
      queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Focus")))
{}

// The queue finishes a read under way before the model goes; its result is then dropped.
FocusModel::~FocusModel() = default;

bool FocusModel::anyOn() const
{
    return std::any_of(modes_.begin(), modes_.end(), [](const FocusMode& mode) { return mode.on; });
}

bool FocusModel::isAvailable() const
{
    // Asks again on each call, so the answer follows Control Centre starting or quitting; without
    // a lookup function it is false.
    return runningControlCentre_ && runningControlCentre_().has_value();
}

std::optional<qint64> FocusModel::findControlCentre()
{
    for (const platform::RunningApplication& application :
         platform::Platform::current().workspace().runningApplications())
        if (application.bundleIdentifier == QLatin1String("com.apple.controlcenter"))
            return application.processId;
    return std::nullopt;
}

void FocusModel::sleep(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

void FocusModel::refresh()
{
    // A refresh reports its failure in message_, while toggle() leaves message_ untouched whatever
    // the outcome.
    start(std::nullopt, true);
}

void FocusModel::toggle(const FocusMode& mode)
{
    start(mode.id, false);
}

// Call on the main thread: loading_ has no lock, and both this function and the queued completion
// use it there.
void FocusModel::start(std::optional<QString> pressing, bool reportFailure)
{
    if (loading_)
        return;
    loading_ = true;
    // Before the run starts, as Control Centre opening could otherwise close the flyout; the
    // completion makes the matching call with false.
    if (holdOpen_)
        holdOpen_(true);
    emit changed();
    const std::optional<qint64> process =
        runningControlCentre_ ? runningControlCentre_() : std::nullopt;
    QPointer<FocusModel> model(this);
    // The wait and hold functions are copied into the task, so the worker never reaches into the
    // model, which may be going away.
    queue_->async([model, process, pressing = std::move(pressing), reportFailure,
                   wait = wait_, holdOpen = holdOpen_] {
        ControlCentreFocus::Result result = ControlCentreFocus(wait).run(process, pressing);
        // The application object is the target instead of the model, so the completion can still
        // run after the model is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, result = std::move(result), reportFailure, holdOpen] {
                // Comes before the check of the model, so the hold is released even when nobody is
                // left to take the result.
                if (holdOpen)
                    holdOpen(false);
                if (!result.logLine.isEmpty())
                    Log::error(result.logLine);
                if (!model)
                    return;
                model->loading_ = false;
                // On failure the old modes stay in place. A process that isn't running also ends
                // here without modes, so a refresh shows the text although nothing was logged.
                if (result.modes) {
                    model->modes_ = *result.modes;
                    if (reportFailure)
                        model->message_.reset();
                } else if (reportFailure) {
                    model->message_ = tr("Control Centre didn't answer. Check that Tavelin is "
                                         "allowed in Privacy & Security › Accessibility.");
                }
                emit model->changed();
            },
            Qt::QueuedConnection);
    });
}
