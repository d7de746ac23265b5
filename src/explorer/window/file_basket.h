#pragma once

#include <QObject>
#include <QStringList>

// The program's one basket of files and folders, collected across windows to be moved, copied
// or zipped together later. Entries are clean absolute paths, oldest first, never two alike;
// they are kept under "fileBasket" in the explorer's defaults, rewritten on every change, so
// the basket outlives the program. Main thread only.
class FileBasket final : public QObject {
    Q_OBJECT

public:
    // The basket of the program, made from the stored list on first use.
    static FileBasket& shared();

    // A basket made from the stored list: the entries whose items still exist, in stored
    // order; the list is stored again without the others.
    FileBasket();

    const QStringList& items() const { return items_; }
    // Replaces the whole list (the popover's Clear); stored also when equal, announced only
    // when different.
    void setItems(const QStringList& items);
    // Appends each item not in the basket yet, cleaned, in the given order.
    void add(const QStringList& urls);
    // Removes every entry equal to `url`; the list is stored also when none was.
    void remove(const QString& url);
    // Drops the entries `from` and adds `to` at the end (the items got new places or names).
    void replace(const QStringList& from, const QStringList& to);
    // Drops the entries whose items are gone.
    void prune();

signals:
    void itemsChanged();

private:
    QStringList items_;
};
