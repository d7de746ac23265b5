/*
 * Presents painted rows as accessible lists, by way of a lister registered under the row's class
 * name. install() stores the lister, Qt calls rowElement() with a class name, and the RowElement
 * made there creates SpanElements as they are asked for. Neither keeps the spans: they run the
 * lister again when asked, so answers follow the row as it changes.
 */
#include "editor/ui/rows/recording_row_elements.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <optional>

namespace {

QHash<QString, RecordingRowElements::Lister>& listers()
{
    static QHash<QString, RecordingRowElements::Lister> kept;
    return kept;
}

// One span of a row, found again by its place in the row's list each time it is asked.
class SpanElement final : public RecordingRowLeafAccessible<QWidget> {
public:
    SpanElement(QWidget* row, RecordingRowElements::Lister list, int index)
        : RecordingRowLeafAccessible(row), list_(std::move(list)), index_(index)
    {
    }

    bool isValid() const override { return span().has_value(); }
    QString text(QAccessible::Text kind) const override
    {
        const std::optional<RecordingRowElement> shown = span();
        return kind == QAccessible::Name && shown ? shown->name : QString();
    }
    QRect rect() const override
    {
        const std::optional<RecordingRowElement> shown = span();
        // Rounded outwards to whole pixels, so a span from 10.4 to 20.6 reaches from 10 to 21.
        return shown ? onScreen(shown->rect.toAlignedRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        const std::optional<RecordingRowElement> shown = span();
        QAccessible::State state;
        state.invalid = !shown;
        state.selectable = true;
        state.selected = shown && shown->selected;
        return state;
    }

private:
    std::optional<RecordingRowElement> span() const
    {
        if (!row_)
            return std::nullopt;
        const std::vector<RecordingRowElement> spans = list_(*row_);
        // The list may have shrunk since this element was made: place 4 in a list of 3 has no
        // span, and the element is invalid until the list is long enough again.
        if (index_ >= int(spans.size()))
            return std::nullopt;
        return spans[std::size_t(index_)];
    }

    RecordingRowElements::Lister list_;
    int index_ = 0;
};

class RowElement final : public QAccessibleWidget {
public:
    RowElement(QWidget* row, RecordingRowElements::Lister list)
        : QAccessibleWidget(row, QAccessible::List), list_(std::move(list))
    {
    }
    ~RowElement() override
    {
        // The spans are registered by id and belong to no QObject, so they have to be deleted here
        // with the row's element.
        for (const QAccessible::Id id : spans_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(list_(*widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills in the missing places up to index, so an element's position in spans_ is its place
        // in the list: a first call for 3 makes 0 to 3. Those made stay when the list shrinks.
        while (int(spans_.size()) <= index)
            spans_.push_back(QAccessible::registerAccessibleInterface(new SpanElement(widget(), list_, int(spans_.size()))));
        return QAccessible::accessibleInterface(spans_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < int(spans_.size()) && i < childCount(); ++i)
            if (QAccessible::accessibleInterface(spans_[std::size_t(i)]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // From the last span down, since later ones are drawn on top: where 0 and 1 overlap, 1 is
        // found.
        for (int i = childCount(); i-- > 0;)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    RecordingRowElements::Lister list_;
    mutable std::vector<QAccessible::Id> spans_;
};

QAccessibleInterface* rowElement(const QString& className, QObject* object)
{
    const auto found = listers().constFind(className);
    if (found == listers().constEnd() || !object || !object->isWidgetType())
        return nullptr;
    return new RowElement(static_cast<QWidget*>(object), *found);
}

} // namespace

namespace RecordingRowElements {

void install(const QString& className, Lister list)
{
    static const bool installed = (QAccessible::installFactory(rowElement), true);
    (void)installed;
    // A second call for a class replaces its lister, but elements already made keep their copy.
    listers().insert(className, std::move(list));
}

} // namespace RecordingRowElements
