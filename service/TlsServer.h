#pragma once
// cpp-httplib's HTTPS server with connections of loomserve's own: a connection reads its TLS
// records in blocks and hands cpp-httplib's byte-wise request parser bytes from that block, and
// keeps what a reply writes until the reply is done, so that head and body leave in one TLS record
// and one segment. Requests are parsed and replies written by cpp-httplib as before.
#include <httplib.h>

namespace loomserve {

class TlsServer : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;

  // The connection of the request ends once its reply is sent: its end of the stream follows the
  // reply, and what the client still sends is read and dropped for a moment, so that the close
  // does not reset the connection and discard the reply unread.
  static void EndAfterReply(const httplib::Request& request);

 private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace loomserve
