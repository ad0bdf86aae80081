#pragma once
// cpp-httplib's HTTPS server with connections of loomserve's own: a connection reads its TLS
// records in blocks and hands cpp-httplib's byte-wise request parser bytes from that block, and
// keeps what a reply writes until the reply is done, so that head and body leave in one TLS record
// and one segment. A common request whose bytes are all in is read, and its reply written, by the
// connection itself (see HttpWire.h) and handed to the common route; cpp-httplib parses and
// answers every other request.
#include <httplib.h>

#include <functional>
#include <string_view>
#include <utility>

namespace loomserve {

class TlsServer : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;

  // The connection of the request ends once its reply is sent: its end of the stream follows the
  // reply, and what the client still sends is read and dropped for a moment, so that the close
  // does not reset the connection and discard the reply unread.
  static void EndAfterReply(const httplib::Request& request);

  // What cpp-httplib's routing does for a request once its head is read: the pre-routing check,
  // the route, the exception handler. The body is read through `body`.
  using CommonRoute = std::function<void(httplib::Request&, httplib::Response&, const httplib::ContentReader& body)>;
  // Without one, every request goes through cpp-httplib.
  void SetCommonRoute(CommonRoute route) { commonRoute_ = std::move(route); }

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Answers the request read from the connection's bytes as cpp-httplib would; false when the
  // connection is to be closed without more.
  bool ServeCommon(httplib::Stream& connection, httplib::Request& req, std::string_view body, bool lastRequest,
                   bool& closed);

  CommonRoute commonRoute_;
};

}  // namespace loomserve
