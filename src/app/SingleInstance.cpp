// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <unistd.h>

namespace {

// Local-socket exchange: the new copy sends RaiseRequest; the holder answers Raised when it
// found its window titled "Scrivel" and brought it forward, NotRaised otherwise.
constexpr char RaiseRequest = 'R';
constexpr char Raised = '1';
constexpr char NotRaised = '0';

constexpr int ConnectWaitMs = 1000;
constexpr int AnswerWaitMs = 3000;
// The holder serves a few askers at a time and drops one that says nothing for this long.
constexpr int MaxAskers = 8;
constexpr int AskerIdleMs = 5000;

const QString MainWindowTitle = QStringLiteral("Scrivel");

struct TGuardState {
    std::unique_ptr<QLocalServer> Server; // the marker, while this copy holds it
    bool HandedOver = false;
};

TGuardState& Guard()
{
    static TGuardState state;
    return state;
}

void ServeAsker(QLocalServer* Server, QLocalSocket* Asker)
{
    QObject::connect(Asker, &QLocalSocket::disconnected, Asker, &QObject::deleteLater);
    if (Server->findChildren<QLocalSocket*>().size() > MaxAskers) {
        Asker->abort();
        return;
    }
    QTimer::singleShot(AskerIdleMs, Asker, [Asker] { Asker->abort(); });
    QObject::connect(Asker, &QLocalSocket::readyRead, Asker, [Asker] {
        char request = 0;
        // One byte is the whole request; anything else is a stranger and is dropped.
        if (Asker->read(&request, 1) != 1 || request != RaiseRequest) {
            Asker->abort();
            return;
        }
        Asker->readAll();
        const char answer = BringWindowForward(MainWindowTitle) ? Raised : NotRaised;
        Asker->write(&answer, 1);
        Asker->disconnectFromServer();
    });
}

void ListenOnMarker(const QString& Name)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw] {
        while (QLocalSocket* asker = raw->nextPendingConnection())
            ServeAsker(raw, asker);
    });
    // A failure to create the marker is ignored: this copy runs without one.
    if (server->listen(Name))
        Guard().Server = std::move(server);
}

// Asks the holder of the marker to bring its window forward; true when it answers it did.
bool AskHolderToRaise(QLocalSocket& Holder)
{
    Holder.write(&RaiseRequest, 1);
    Holder.flush();
    QElapsedTimer clock;
    clock.start();
    while (Holder.bytesAvailable() == 0) {
        const qint64 left = AnswerWaitMs - clock.elapsed();
        if (left <= 0 || !Holder.waitForReadyRead(static_cast<int>(left)))
            break;
    }
    char answer = 0;
    return Holder.read(&answer, 1) == 1 && answer == Raised;
}

} // namespace

bool BringWindowForward(const QString& Title)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->windowTitle() != Title)
            continue;
        if (window->isMinimized()) {
            window->activateWindow();
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        // Failures to raise or activate are not reported by the window system; ignored.
        window->raise();
        window->activateWindow();
        return true;
    }
    return false;
}

QString SingleInstanceServerName()
{
    QString name = QStringLiteral("OnlyOne") + QStringLiteral("Scrivel").left(20);
    QString suffix = qEnvironmentVariable("SCRIVEL_MARKER_SUFFIX");
    suffix.remove(QLatin1Char('/'));
    name += suffix.left(40);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + name;
    return QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') +
           QString::number(::getuid());
}

bool CheckSingleInstance(const std::vector<std::string>& Arguments)
{
    if (Arguments.size() == 4 && Arguments[3] == "TEST")
        return false;

    const QString name = SingleInstanceServerName();
    QLocalSocket holder;
    holder.connectToServer(name);
    if (holder.waitForConnected(ConnectWaitMs)) {
        if (AskHolderToRaise(holder)) {
            Guard().HandedOver = true;
            return true;
        }
        // A live copy without a window titled "Scrivel": run beside it without a marker.
        return false;
    }
    switch (holder.error()) {
    case QLocalSocket::ConnectionRefusedError:
        // Left behind by a copy that died: take the name over so later copies find us.
        QLocalServer::removeServer(name);
        ListenOnMarker(name);
        break;
    case QLocalSocket::ServerNotFoundError:
        ListenOnMarker(name);
        break;
    default:
        // Cannot tell whether a copy holds the marker: leave it alone and run.
        break;
    }
    return false;
}

void ReleaseSingleInstance()
{
    TGuardState& guard = Guard();
    if (guard.HandedOver)
        return;
    if (guard.Server) {
        guard.Server->close(); // removes the socket file
        guard.Server.reset();
    }
}
