#pragma once

#include <QString>

// The suite's identity: one reverse-DNS prefix shared by the programs' identifiers, the
// distributed-notification names and the extended-attribute names.
namespace platform::Suite {

// "app.tavelin"
QString prefix();

// prefix + "." + suffix, e.g. identifier(u"capture") == "app.tavelin.capture".
QString identifier(QStringView suffix);

QString shellIdentifier();     // prefix + ".tavelin"
QString captureIdentifier();   // prefix + ".capture"
QString explorerIdentifier();  // prefix + ".explorer"
QString stayAwakeIdentifier(); // prefix + ".stayawake"
QString snapIdentifier();      // prefix + ".snap"

} // namespace platform::Suite
