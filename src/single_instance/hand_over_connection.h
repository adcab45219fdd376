#pragma once

#include "single_instance/hand_over_message.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QLocalSocket;

// One later start's connection to the single-instance listener, on the listener's thread. A
// message ends when its sender closes the connection; whichever comes first of that, the size
// bound and the time-out decides the connection's fate, once: the whole message is decoded and
// offered, or the peer is cut off. Either way the connection then deletes itself. As soon as
// the bytes read so far decode as a message, the sender is told so (HandOverMessage::received),
// so that it closes only once its message is here.
class HandOverConnection : public QObject
{
    Q_OBJECT
public:
    // A connection that has not finished within the hand-over's time is cut off.
    static constexpr int timeoutMs = HandOverMessage::timeLimitMs;

    // Takes the socket over.
    HandOverConnection(QLocalSocket *socket, QObject *parent);

    // Call once the receiver is connected: a sender may already have written and gone.
    void start();

signals:
    // A complete message that decoded to a list of arguments.
    void received(const QStringList &arguments);

private slots:
    void take();
    void senderClosed();
    void cutOff();

private:
    void end();

    QLocalSocket *m_socket;
    QByteArray m_bytes;
    QTimer m_timeout;
    bool m_over = false;
    bool m_answered = false;
};
