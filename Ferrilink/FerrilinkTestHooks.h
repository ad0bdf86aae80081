#pragma once
// Hooks of the transfer library for its test program only: a replaced network-state query, a
// short pause before reconnecting, a short read time-out of the FTP client, and a recorder that sees each worker record
// in place of a worker thread. Null or a negative value puts back the library's own behaviour.

#include "FerrilinkApi.h"

extern "C" {
FERRILINK_API void ferrilink_test_set_network_query(int (*query)(void));
FERRILINK_API void ferrilink_test_set_retry_pause_ms(int milliseconds);
// What every FTP connection opened afterwards waits for the server (30 s for 0 or less).
FERRILINK_API void ferrilink_test_set_read_timeout_ms(int milliseconds);
// `record` is a FileTransWorkerParam, a FileTransFolderParam (operations 6, 7) or a
// FileTransPairParam (13), valid during the call.
FERRILINK_API void ferrilink_test_set_recorder(void (*recorder)(int operation, const void* record));
// The marquee window shown now (a window-layer handle), or null.
FERRILINK_API void* ferrilink_test_marquee_window(void);
}
