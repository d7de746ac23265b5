/*
 * Answers attribute reads, presses and hit tests from a table of elements keyed by handle. A test
 * adds elements parent first, then names a program's menu bar and hit-test result; the code under
 * test asks through the overridden methods. Reads, actions and hit tests pass one gate that logs
 * and counts the request and decides whether it is answered. One mutex guards the tables, the log
 * and the counter, so a test can look at them while another thread asks.
 */
#pragma once

#include "platform/accessibility.h"
#include "platform/clock.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace input_testing {

// Programs' accessibility elements as a tree a test builds: roles, frames, menu shortcuts,
// the element at a point, and a program that stops answering (each request then waits for its
// element's messaging time-out, the system's 6 s for none, and fails). Any thread.
class AXTree final : public platform::Accessibility {
public:
    // What a test says about one element. An optional left empty makes the read of its attribute
    // answer noValue, while role and title are answered with success even when they are empty
    // strings.
    struct Node {
        QString role;
        QString title;
        std::optional<QRectF> frame;
        std::optional<QString> commandChar;
        std::optional<qint64> commandModifiers;
        // The element's window (0: none).
        quint64 window = 0;
        // True makes AXPress answer failure and keeps the press out of presses().
        bool pressFails = false;
    };

    // `wait` lets a request's time pass (a hung program's).
    explicit AXTree(std::function<void(platform::Duration)> wait) : wait_(std::move(wait)) {}

    // Adds an element of program `pid` under `parent` (0: the program's own element) and
    // answers its handle.
    quint64 add(qint64 pid, const Node& node, quint64 parent = 0)
    {
        std::lock_guard lock(mutex_);
        // Handles start at 1, so 0 is free to mean none. clear() does not reset the counter, so a
        // handle kept from before it finds no element and reads as invalidElement.
        const quint64 handle = next_++;
        nodes_.insert(handle, Entry{pid, node, parent, {}});
        // The parent must have been added before: operator[] would create an empty entry for an
        // unknown handle, and the child would hang under an element with pid 0.
        if (parent)
            nodes_[parent].children.append(handle);
        else
            roots_[pid].append(handle);
        return handle;
    }
    void setMenuBar(qint64 pid, quint64 handle)
    {
        std::lock_guard lock(mutex_);
        menuBars_.insert(pid, handle);
    }
    // The element a hit test at any point of the program finds (0: none).
    void setHit(qint64 pid, quint64 handle)
    {
        std::lock_guard lock(mutex_);
        hits_.insert(pid, handle);
    }
    // From the `count`th request on (0: the first), nothing answers.
    void hangAfter(int count)
    {
        std::lock_guard lock(mutex_);
        // The count runs from construction or the last clear(), not from this call: with 2
        // requests already made, hangAfter(3) lets one more through and the next one waits.
        hangAfter_ = count;
    }

    // Forgets every element and answers again.
    void clear()
    {
        std::lock_guard lock(mutex_);
        nodes_.clear();
        roots_.clear();
        menuBars_.clear();
        hits_.clear();
        // The counter goes back together with the limit, so a later hangAfter() counts from the
        // first request after this.
        requests_ = 0;
        hangAfter_ = std::numeric_limits<int>::max();
        asked_.clear();
        presses_.clear();
    }

    int requests() const
    {
        // Unanswered requests are included, since the counter rises before the answer is decided.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The messaging time-outs requests were made with, in order.
    QList<double> timeouts() const
    {
        std::lock_guard lock(mutex_);
        QList<double> timeouts;
        for (const auto& [request, timeout] : asked_)
            timeouts.append(timeout);
        return timeouts;
    }
    // The requests made, in order: the attribute read (or "hit test", or the action), with
    // the messaging time-out of the element asked.
    QList<std::pair<QString, double>> asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    QStringList presses() const
    {
        // Titles of the elements pressed with success, in order; a press that failed or got no
        // answer is not among them.
        std::lock_guard lock(mutex_);
        return presses_;
    }

    bool isProcessTrusted() const override { return true; }

    platform::AXValueResult copyAttributeValue(const platform::AXElement& element,
                                               const QString& attribute) override
    {
        // A unique_lock, because answers() has to give the lock up while a hung request waits.
        std::unique_lock lock(mutex_);
        if (!answers(element, attribute, lock))
            return {platform::AXError::cannotComplete, {}};
        const auto value = [](const QVariant& v) {
            return platform::AXValueResult{platform::AXError::success, v};
        };
        const platform::AXValueResult none{platform::AXError::noValue, {}};
        if (element.isApplication()) {
            if (attribute == QLatin1String("AXRole"))
                return value(QStringLiteral("AXApplication"));
            if (attribute == QLatin1String("AXMenuBar") && menuBars_.contains(element.pid))
                return value(QVariant::fromValue(elementOf(menuBars_.value(element.pid))));
            // A program without elements gives success with an empty list, as value() answers a
            // default for an unknown pid.
            if (attribute == QLatin1String("AXChildren"))
                return value(QVariant::fromValue(elementsOf(roots_.value(element.pid))));
            return none;
        }
        // The references taken from here on point into the hash and hold only as long as the lock
        // does, which is until the return.
        const auto found = nodes_.constFind(element.handle);
        if (found == nodes_.cend())
            return {platform::AXError::invalidElement, {}};
        const Entry& entry = *found;
        const Node& node = entry.node;
        if (attribute == QLatin1String("AXRole"))
            return value(node.role);
        if (attribute == QLatin1String("AXTitle"))
            return value(node.title);
        if (attribute == QLatin1String("AXChildren"))
            return value(QVariant::fromValue(elementsOf(entry.children)));
        // An element added without a parent has 0 stored, so it answers its program's pid with
        // handle 0.
        if (attribute == QLatin1String("AXParent"))
            return value(QVariant::fromValue(platform::AXElement{entry.pid, entry.parent, 0}));
        if (attribute == QLatin1String("AXWindow") && node.window)
            return value(QVariant::fromValue(elementOf(node.window)));
        // Position and size come from the same frame: for (10, 20, 300, 40) AXPosition is the
        // point (10, 20) and AXSize is 300 by 40.
        if (attribute == QLatin1String("AXPosition") && node.frame)
            return value(node.frame->topLeft());
        if (attribute == QLatin1String("AXSize") && node.frame)
            return value(node.frame->size());
        if (attribute == QLatin1String("AXMenuItemCmdChar") && node.commandChar)
            return value(*node.commandChar);
        if (attribute == QLatin1String("AXMenuItemCmdModifiers") && node.commandModifiers)
            return value(*node.commandModifiers);
        return none;
    }
    platform::AXError setAttributeValue(const platform::AXElement&, const QString&,
                                        const QVariant&) override
    {
        // Refused without passing answers(), so a write is neither counted nor logged and does not
        // wait on a hung program.
        return platform::AXError::attributeUnsupported;
    }
    platform::AXError performAction(const platform::AXElement& element,
                                    const QString& action) override
    {
        std::unique_lock lock(mutex_);
        if (!answers(element, action, lock))
            return platform::AXError::cannotComplete;
        const auto found = nodes_.constFind(element.handle);
        // An unknown handle gives actionUnsupported here, where an attribute read gives
        // invalidElement.
        if (found == nodes_.cend() || action != QLatin1String("AXPress"))
            return platform::AXError::actionUnsupported;
        if (found->node.pressFails)
            return platform::AXError::failure;
        presses_.append(found->node.title);
        return platform::AXError::success;
    }
    platform::AXError copyElementAtPosition(const platform::AXElement& application, float, float,
                                            platform::AXElement* element) override
    {
        std::unique_lock lock(mutex_);
        if (!answers(application, QStringLiteral("hit test"), lock))
            return platform::AXError::cannotComplete;
        // The point is ignored and the program's pid alone decides. Without a hit set the value is
        // 0, and *element is left as it was.
        const quint64 hit = hits_.value(application.pid);
        if (!hit)
            return platform::AXError::noValue;
        *element = elementOf(hit);
        return platform::AXError::success;
    }
    platform::AXError getWindow(const platform::AXElement&, quint32*) override
    {
        return platform::AXError::failure;
    }
    std::unique_ptr<platform::AXObserver> createObserver(qint64) override { return nullptr; }

private:
    // A node with its links in both directions: parent answers AXParent, children answers
    // AXChildren in the order of adding.
    struct Entry {
        qint64 pid = 0;
        Node node;
        quint64 parent = 0;
        QList<quint64> children;
    };

    // Logs and counts the request, then tells whether it is answered. The caller must hold the
    // lock and holds it again on return, whichever the answer.
    bool answers(const platform::AXElement& element, const QString& request,
                 std::unique_lock<std::mutex>& lock)
    {
        asked_.append({request, element.messagingTimeout});
        // With hangAfter_ at 2 the counter reads 0 and 1 for the first two requests, which are
        // answered; the third reads 2 and waits, as do those after it.
        if (requests_++ < hangAfter_)
            return true;
        const double timeout = element.messagingTimeout > 0 ? element.messagingTimeout : 6;
        // Waiting without the lock lets wait_ or another thread use the tree meanwhile. The tables
        // may change during that time, so callers return at once on false.
        lock.unlock();
        wait_(platform::seconds(timeout));
        lock.lock();
        return false;
    }
    platform::AXElement elementOf(quint64 handle) const
    {
        // An unknown handle keeps its number but gets pid 0, the default entry's.
        return {nodes_.value(handle).pid, handle, 0};
    }
    QList<platform::AXElement> elementsOf(const QList<quint64>& handles) const
    {
        QList<platform::AXElement> elements;
        for (const quint64 handle : handles)
            elements.append(elementOf(handle));
        return elements;
    }

    std::function<void(platform::Duration)> wait_;
    mutable std::mutex mutex_;
    QHash<quint64, Entry> nodes_;
    // The elements added with parent 0, by program; they are the children of the program's own
    // element.
    QHash<qint64, QList<quint64>> roots_;
    QHash<qint64, quint64> menuBars_;
    QHash<qint64, quint64> hits_;
    quint64 next_ = 1;
    int requests_ = 0;
    int hangAfter_ = std::numeric_limits<int>::max();
    QList<std::pair<QString, double>> asked_;
    QStringList presses_;
};

} // namespace input_testing
