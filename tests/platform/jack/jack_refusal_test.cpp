// jack_client_open's status read as the program reports it: no server found, or a
// server that refused the client, named with JACK's status words.
#include <gtest/gtest.h>

#include "platform/jack/jack_client.h"

namespace {

TEST(JackRefusal, NoServerIsNoRefusalAndARefusalNamesTheStatusWords) {
  const struct {
    int status;
    const char* refusal;
  } cases[] = {
      {JackFailure | JackServerFailed, ""},
      {JackServerFailed, ""},
      {JackFailure | JackServerError, "the JACK server refused the client: JackFailure, JackServerError"},
      {JackFailure | JackServerFailed | JackVersionError,
       "the JACK server refused the client: JackFailure, JackServerFailed, JackVersionError"},
      {JackFailure | JackShmFailure, "the JACK server refused the client: JackFailure, JackShmFailure"},
      {JackFailure, "the JACK server refused the client: JackFailure"},
      {0, "the JACK server refused the client: no status"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JackRefusal(static_cast<jack_status_t>(c.status)), c.refusal) << c.status;
  }
}

}  // namespace
