#include "single_instance/hand_over_connection.h"

#include "single_instance/hand_over_message.h"

#include <QLocalSocket>

HandOverConnection::HandOverConnection(QLocalSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(HandOverMessage::maxBytes + 1);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
}

void HandOverConnection::start()
{
    connect(m_socket, &QLocalSocket::readyRead, this, &HandOverConnection::take);
    connect(m_socket, &QLocalSocket::disconnected, this, &HandOverConnection::senderClosed);
    connect(&m_timeout, &QTimer::timeout, this, &HandOverConnection::cutOff);
    m_timeout.start();
    if (m_socket->state() == QLocalSocket::UnconnectedState)
        senderClosed();
}

void HandOverConnection::take()
{
    if (m_over)
        return;
    const QByteArray more = m_socket->read(HandOverMessage::maxBytes + 1 - m_bytes.size());
    m_bytes += more;
    if (m_bytes.size() > HandOverMessage::maxBytes) {
        cutOff();
        return;
    }
    // A message is a JSON array, so only bytes that end in its closing bracket can be whole.
    // More bytes after the answer still count: the sender's close decides what is offered.
    if (!m_answered && !more.isEmpty() && m_socket->state() == QLocalSocket::ConnectedState
        && m_bytes.endsWith(']') && HandOverMessage::decode(m_bytes)) {
        m_answered = true;
        m_socket->write(&HandOverMessage::received, 1);
    }
}

void HandOverConnection::senderClosed()
{
    take();
    if (m_over)
        return;
    end();
    if (auto arguments = HandOverMessage::decode(m_bytes))
        emit received(*arguments);
}

void HandOverConnection::cutOff()
{
    if (m_over)
        return;
    end();
    m_socket->abort();
}

// Nothing of this connection runs after its fate is decided: the abort that may follow would
// otherwise report a disconnection as if the sender had finished.
void HandOverConnection::end()
{
    m_over = true;
    m_timeout.stop();
    m_socket->disconnect(this);
    deleteLater();
}
