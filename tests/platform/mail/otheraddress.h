// This machine under an address that is none of its loopback names, for a test server that must
// look like a server elsewhere: the first IPv4 address of a network interface, or on a machine
// without one, 0.0.0.0, which Linux also hands to its own listeners.
#pragma once

#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

inline QString otherAddressOfThisMachine() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback()) return e.ip().toString();
    }
    return QStringLiteral("0.0.0.0");
}
