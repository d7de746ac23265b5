#pragma once

#include "explorer/tools/item_statistics.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;

// The properties sheet of one or several items: where they lie, their sizes and what they
// hold (worked out in the background once, after the sheet opens), for one item its dates and
// the application that opens it, and the switches that lock and hide the items. Every switch
// writes its flag to each item, names the last failure in red, and then calls `onChange` once.
// Main thread only.
class PropertiesView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;

    // `urls` is never empty.
    PropertiesView(const QStringList& urls, std::function<void()> onChange,
                   QWidget* parent = nullptr);

    // "1.5 KB (1,536 bytes)".
    static QString sizeText(qint64 bytes);
    // "1 file, 2 folders".
    static QString contentsText(qint64 files, qint64 folders);
    // The one folder all items lie in; none when they lie in several.
    static std::optional<QString> commonParent(const QStringList& urls);
    // "File folder" for a folder that is not a package, else the type's description, else
    // "File".
    static QString kind(const QString& url);

    const QStringList& urls() const { return urls_; }
    // The header's text: the item's name, or "3 items".
    const QString& title() const { return title_; }
    const std::optional<ItemStats>& stats() const { return stats_; }
    bool readOnly() const { return readOnly_; }
    bool hidden() const { return hidden_; }
    const std::optional<QString>& error() const { return error_; }
    // Switches a flag on every item, as its toggle does.
    void setReadOnly(bool locked);
    void setHidden(bool hidden);

    // The value shown in the row labelled `label` ("Size", "Contains"...); none without the
    // row.
    std::optional<QString> rowValue(const QString& label) const;
    bool showsOpensWith() const;

signals:
    // The totals arrived.
    void statsArrived();

private:
    void build();
    void showStats();
    void set(bool hiddenFlag, bool value);

    const QStringList urls_;
    std::function<void()> onChange_;
    std::optional<ItemStats> stats_;
    bool readOnly_ = false;
    bool hidden_ = false;
    std::optional<QString> error_;
    QString title_;

    QGridLayout* grid_ = nullptr;
    QWidget* size_ = nullptr;
    QWidget* allocated_ = nullptr;
    QLabel* containsLabel_ = nullptr;
    QWidget* contains_ = nullptr;
    QWidget* opensWith_ = nullptr;
    QCheckBox* readOnlyToggle_ = nullptr;
    QCheckBox* hiddenToggle_ = nullptr;
    QLabel* errorText_ = nullptr;
};
