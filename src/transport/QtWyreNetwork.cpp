// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/QtWyreNetwork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0) && defined(Q_OS_UNIX)
#include <sys/socket.h>
#endif

namespace {

// Calls a copy of a notification, so that a handler may clear or replace the original.
template <typename F, typename... A> void Raise(const F& Notification, A&&... Args)
{
    if (Notification) {
        F copy = Notification;
        copy(std::forward<A>(Args)...);
    }
}

// Wraps one QTcpSocket, made here for an outgoing connection or handed in by the listener, and
// owns it as its Qt child until Release. Clearing connected_ before each disconnect notification
// makes OnDisconnected fire once per connection.
class QtWyreSocket : public QObject, public IWyreSocket {
public:
    explicit QtWyreSocket(QTcpSocket* Socket = nullptr)
    {
        socket_ = Socket ? Socket : new QTcpSocket();
        socket_->setParent(this);
        socket_->setReadBufferSize(QtWyreNetwork::ReadBufferBound);
        // An accepted socket is already connected and gets no connected signal, so the flag starts
        // true for it; a new socket starts false.
        connected_ = socket_->state() == QAbstractSocket::ConnectedState;
        // Only accepted sockets get the bounded system send buffer; outgoing sockets keep the
        // system default.
        if (Socket)
            socket_->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                     QtWyreNetwork::KernelSendBufferBytes);
        QObject::connect(socket_, &QTcpSocket::connected, this, [this] {
            connected_ = true;
            Raise(OnConnected, this);
        });
        QObject::connect(socket_, &QTcpSocket::disconnected, this,
                         [this] { NotifyDisconnected(); });
        QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] { NotifyReadable(); });
        QObject::connect(socket_, &QAbstractSocket::errorOccurred, this,
                         [this](QAbstractSocket::SocketError error) {
                             if (error == QAbstractSocket::RemoteHostClosedError)
                                 return; // the disconnected signal follows
                             // Taken first: a handler may release the socket (a client
                             // that failed to connect does), and its error is still reported.
                             const QByteArray text = socket_->errorString().toLatin1();
                             bool handled = false;
                             Raise(OnError, this, handled);
                             // A handler that sets handled suppresses the warning; with no handler
                             // set, the error text is always logged.
                             if (!handled)
                                 qWarning("Socket error: %s", text.constData());
                         });
    }

    // Aborts any earlier connection or attempt and clears the flag first; ByAddress parses Host as
    // an address literal, otherwise Qt looks the name up.
    void Connect(const std::string& Host, int32_t Port, bool ByAddress) override
    {
        if (released_ || !socket_)
            return;
        socket_->abort();
        connected_ = false;
        if (ByAddress)
            socket_->connectToHost(QHostAddress(QString::fromLatin1(Host)),
                                   static_cast<quint16>(Port));
        else
            socket_->connectToHost(QString::fromLatin1(Host), static_cast<quint16>(Port));
    }

    bool Connected() const override
    {
        // Both must hold: after Close the flag is false while Qt may still be closing the socket.
        return connected_ && socket_ && socket_->state() == QAbstractSocket::ConnectedState;
    }

    int32_t Receive(uint8_t* Buffer, int32_t Count) override
    {
        if (Count <= 0 || !socket_)
            return 0;
        const qint64 n = socket_->read(reinterpret_cast<char*>(Buffer), Count);
        return n > 0 ? static_cast<int32_t>(n) : 0;
    }

    int32_t Send(const uint8_t* Data, int32_t Count) override
    {
        // Checked before Count, so a closed or backed-up socket gives -1 even for an empty send;
        // with 70000 bytes still queued, above the 65536 bound, every send gives -1 until Qt
        // writes some out.
        if (!Connected() || socket_->bytesToWrite() > QtWyreNetwork::SendBufferBound)
            return -1;
        if (Count <= 0)
            return 0;
        const qint64 n = socket_->write(reinterpret_cast<const char*>(Data), Count);
        return n < 0 ? -1 : static_cast<int32_t>(n);
    }

    void Close() override
    {
        if (!socket_)
            return;
        // The flag is cleared before OnDisconnected is raised here, so the disconnected signal
        // that follows finds it false and NotifyDisconnected stays silent.
        if (connected_) {
            connected_ = false;
            // Hand what is buffered to the system now: the process may end before the event
            // loop runs again (a host quitting right after its last cycle).
            socket_->flush();
            socket_->disconnectFromHost();
            Raise(OnDisconnected, this);
        } else if (socket_->state() != QAbstractSocket::UnconnectedState) {
            socket_->abort(); // an attempt in progress never comes back
        }
    }

    std::string PeerAddress() const override
    {
        if (!socket_)
            return std::string();
        const QHostAddress address = socket_->peerAddress();
        if (address.isNull())
            return std::string();
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        const QString text = isV4 ? QHostAddress(v4).toString() : address.toString();
        return text.toLatin1().toStdString();
    }

    std::string ErrorText() const override
    {
        return socket_ ? socket_->errorString().toLatin1().toStdString() : std::string();
    }

    // Clears every notification and cuts the signal connections so no handler runs afterwards,
    // then deletes the wrapper from the event loop, so a handler calling Release from inside a
    // notification returns into a live object.
    void Release() override
    {
        if (released_)
            return;
        released_ = true;
        OnConnected = nullptr;
        OnDisconnected = nullptr;
        OnReadable = nullptr;
        OnError = nullptr;
        QObject::disconnect(socket_, nullptr, this, nullptr);
        const QAbstractSocket::SocketState state = socket_->state();
        // An open socket is detached so it outlives the wrapper; the timer, bound to the socket,
        // is dropped if the socket is deleted on disconnected first, and otherwise aborts it after
        // 10000 ms.
        if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ClosingState) {
            // Close gracefully after what was written; the socket deletes itself once closed.
            QTcpSocket* socket = socket_;
            socket->setParent(nullptr);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(QtWyreNetwork::CloseFlushTimeoutMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->flush();
            socket->disconnectFromHost();
            // Later calls on the dying wrapper then find no socket: Receive returns 0 and Send
            // returns -1.
            socket_ = nullptr;
        } else {
            // Any other state ends at once; the Qt socket stays the wrapper's child and is deleted
            // with it.
            socket_->abort();
        }
        deleteLater();
    }

private:
    void NotifyDisconnected()
    {
        if (!connected_)
            return;
        connected_ = false;
        Raise(OnDisconnected, this);
    }

    // readPending_ is cleared on entry and set when a call is queued because bytes remain, so one
    // re-raise waits at a time. Example: 3000 bytes buffered and a handler reading 1024 per call
    // give three notifications, the last two queued. The QPointer catches the wrapper's deletion
    // during the handler.
    void NotifyReadable()
    {
        readPending_ = false;
        QPointer<QtWyreSocket> self(this);
        Raise(OnReadable, this);
        if (!self || released_ || readPending_)
            return;
        if (socket_ && socket_->bytesAvailable() > 0 && OnReadable) {
            readPending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { NotifyReadable(); }, Qt::QueuedConnection);
        }
    }

    QTcpSocket* socket_ = nullptr;
    bool connected_ = false;
    bool released_ = false;
    bool readPending_ = false;
};

// Listens on all interfaces. Each newConnection drains every pending socket, wrapping each in a
// QtWyreSocket that OnAccept's handler takes over, or releasing it at once when OnAccept is unset.
// The loop stops if a handler releases or deletes the listener.
class QtWyreListener : public QObject, public IWyreListener {
public:
    QtWyreListener()
    {
        server_ = new QTcpServer(this);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            QPointer<QtWyreListener> self(this);
            while (self && !released_ && server_->hasPendingConnections()) {
                QTcpSocket* socket = server_->nextPendingConnection();
                if (!socket)
                    break;
                auto* wrapper = new QtWyreSocket(socket);
                if (OnAccept)
                    Raise(OnAccept, wrapper);
                else
                    wrapper->Release();
            }
        });
    }

    bool Listen(int32_t ListenPort) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0)
        server_->setListenBacklogSize(QtWyreNetwork::ListenBacklog);
#endif
        // A released listener or a failed listen, such as a port already in use, returns false
        // without raising OnListen.
        if (released_ || !server_->listen(QHostAddress::Any, static_cast<quint16>(ListenPort)))
            return false;
#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0) && defined(Q_OS_UNIX)
        // Older Qt listens with its default queue of 50; listening again on the same socket
        // only changes the queue's length.
        ::listen(static_cast<int>(server_->socketDescriptor()), QtWyreNetwork::ListenBacklog);
#endif
        Raise(OnListen);
        return true;
    }

    int32_t Port() const override
    {
        // After listening on port 0 this is the port the system chose; it is 0 when not listening.
        return server_->isListening() ? server_->serverPort() : 0;
    }

    void Release() override
    {
        if (released_)
            return;
        released_ = true;
        OnAccept = nullptr;
        OnListen = nullptr;
        server_->close();
        deleteLater();
    }

private:
    QTcpServer* server_ = nullptr;
    bool released_ = false;
};

class QtWyreTimer : public QObject, public IWyreTimer {
public:
    QtWyreTimer()
    {
        timer_ = new QTimer(this);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { Raise(OnTimeout); });
    }

    void Start(uint32_t IntervalMs, bool SingleShot) override
    {
        if (released_)
            return;
        timer_->setSingleShot(SingleShot);
        timer_->start(static_cast<int>(IntervalMs));
    }
    void Stop() override { timer_->stop(); }
    bool Running() const override { return timer_->isActive(); }
    void Release() override
    {
        if (released_)
            return;
        released_ = true;
        OnTimeout = nullptr;
        timer_->stop();
        deleteLater();
    }

private:
    QTimer* timer_ = nullptr;
    bool released_ = false;
};

} // namespace

QtWyreNetwork::QtWyreNetwork()
{
    clock_.start();
}

uint32_t QtWyreNetwork::Milliseconds()
{
    // Cut to 32 bits, the count wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(clock_.elapsed());
}

// Each created object is heap-allocated and, through its Release, deletes itself from the event
// loop.
IWyreListener* QtWyreNetwork::CreateListener()
{
    return new QtWyreListener();
}

IWyreSocket* QtWyreNetwork::CreateSocket()
{
    return new QtWyreSocket();
}

IWyreTimer* QtWyreNetwork::CreateTimer()
{
    return new QtWyreTimer();
}

void QtWyreNetwork::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The single-shot timer posts an event to this loop after MaxMs, so the wait ends then at the
// latest, or sooner when another event arrives.
void QtWyreNetwork::WaitForEvents(uint32_t MaxMs)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(MaxMs), &loop, [] {});
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

IWyreNetwork* DefaultWyreNetwork()
{
    static QtWyreNetwork network;
    return &network;
}

// True only for four parts of 1 to 3 digits, each at most 255, joined by single dots; leading
// zeros pass. "1.2.3" fails at the end with 3 parts, and "1.2.3.4.5" fails at the fourth dot.
bool IsDottedIPv4(const std::string& Text)
{
    int parts = 0;
    size_t i = 0;
    while (true) {
        int value = 0;
        int digits = 0;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') {
            value = value * 10 + (Text[i] - '0');
            if (++digits > 3)
                return false;
            ++i;
        }
        if (digits == 0 || value > 255)
            return false;
        ++parts;
        if (i == Text.size())
            return parts == 4;
        if (Text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
}
