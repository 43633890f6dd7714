// The client's streamed answers: a 2xx body handed over piece by piece, the
// body limit counted over the pieces, and the wait for the next piece bounded.
// A raw loopback server writes each piece when its time comes.

#include "support/backend_fixture.h"

#include "services/api/api_client.h"
#include "services/api/api_exception.h"
#include "services/api/transport_errors.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tarvolo::testing {
namespace {

// Answers every connection with `pieces`, one every `gapMs`, once the request arrived.
class PiecewiseServer {
 public:
  // Port 0 lets the system pick a free port, which url() reads back. The handlers capture this, so
  // the object must stay in place while it serves.
  PiecewiseServer(QList<QByteArray> pieces, int gapMs) : pieces_(std::move(pieces)), gapMs_(gapMs) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          // A request may arrive in several reads. The mark on the socket makes the first read
          // schedule the pieces and later ones do nothing but drain.
          if (socket->property("answering").toBool()) return;
          socket->setProperty("answering", true);
          for (int i = 0; i < pieces_.size(); ++i) {
            QPointer<QTcpSocket> alive(socket);
            const QByteArray piece = pieces_[i];
            // Delays count from the first read, not from the piece before: five pieces with a gap
            // of 40 go out at 0, 40, 80, 120 and 160 ms.
            QTimer::singleShot(i * gapMs_, socket, [alive, piece] {
              if (alive) alive->write(piece);
            });
          }
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/stream").arg(server_.serverPort())); }

 private:
  QTcpServer server_;
  QList<QByteArray> pieces_;
  int gapMs_;
};

// One HTTP chunk: the byte count in hex, then the data. " lait" becomes "5\r\n lait\r\n". Empty
// data would give the chunk that ends the body.
QByteArray chunk(const QByteArray &data) { return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n"; }

const QByteArray kOkHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";

// The request keeps both pointers in its callback, so the caller's variables must outlive the
// exchange.
ApiClient::PlainRequest streamed(const QUrl &url, QByteArray *joined, int *pieces) {
  ApiClient::PlainRequest request;
  request.method = ApiClient::Method::post;
  request.url = url;
  request.body = QByteArray("{}");
  request.timeout = std::chrono::seconds(10);
  request.onChunk = [joined, pieces](QByteArrayView piece) {
    joined->append(piece.data(), piece.size());
    ++*pieces;
  };
  return request;
}

class ApiClientStreamTest : public BackendTest {};

TEST_F(ApiClientStreamTest, PiecesOfASuccessfulAnswerArriveAsTheyComeAndOthersKeepTheirBody) {
  // The two bytes of "é" are split over two chunks, so the pieces must be passed on as raw bytes;
  // decoding each by itself would spoil the letter.
  PiecewiseServer server({kOkHead, chunk("Caf\xc3"), chunk("\xa9 au"), chunk(" lait"), "0\r\n\r\n"}, 40);
  QByteArray joined;
  int pieces = 0;
  const ApiClient::PlainAnswer answer = runTask(ApiClient::instance().exchange(streamed(server.url(), &joined, &pieces)));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(joined, QByteArray("Caf\xc3\xa9 au lait"));
  // Neighbouring pieces may be read together, so the exact number is not fixed.
  EXPECT_GE(pieces, 2) << "handed over as the pieces came, not once at the end";
  EXPECT_TRUE(answer.body.isEmpty());

  PiecewiseServer failing({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\nboom"}, 0);
  joined.clear();
  pieces = 0;
  const ApiClient::PlainAnswer error = runTask(ApiClient::instance().exchange(streamed(failing.url(), &joined, &pieces)));
  EXPECT_EQ(error.status, 500);
  EXPECT_EQ(error.body, QByteArray("boom"));
  EXPECT_EQ(pieces, 0) << "a failing answer is never streamed as the reply";
}

TEST_F(ApiClientStreamTest, AStreamThatStallsOrGrowsTooLargeEnds) {
  // The closing chunk is never sent, so the answer stays open. The idle limit of 300 ms has to end
  // it, long before the request's own 10 s; the words already received stay delivered.
  PiecewiseServer stalling({kOkHead, chunk("first words")}, 20);
  QByteArray joined;
  int pieces = 0;
  ApiClient::PlainRequest idle = streamed(stalling.url(), &joined, &pieces);
  idle.idleTimeout = std::chrono::milliseconds(300);
  EXPECT_THROW(runTask(ApiClient::instance().exchange(std::move(idle)), std::chrono::seconds(5)), RequestTimeout);
  EXPECT_EQ(joined, QByteArray("first words"));

  // Each piece of 8 bytes fits the limit of 10, but together they make 16. Only a count over the
  // pieces can notice, as a chunked answer gives no length up front.
  PiecewiseServer growing({kOkHead, chunk("12345678"), chunk("12345678"), "0\r\n\r\n"}, 20);
  joined.clear();
  ApiClient::PlainRequest large = streamed(growing.url(), &joined, &pieces);
  large.maxBodyBytes = 10;
  EXPECT_THROW(runTask(ApiClient::instance().exchange(std::move(large))), UnreadableAnswerException);
  EXPECT_LE(joined.size(), 10);
}

}  // namespace
}  // namespace tarvolo::testing
