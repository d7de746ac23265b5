#pragma once

#include <QStringList>
#include <QUuid>

// Items handed to a sheet (batch rename, properties, the delete confirmation). Every list is a
// request of its own, also when it names the same items as an earlier one.
struct URLList {
    QUuid id = QUuid::createUuid();
    QStringList urls;
    bool fromFileBasket = false;

    friend bool operator==(const URLList&, const URLList&) = default;
};
