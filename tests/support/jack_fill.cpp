// Fills a JACK server's table of clients, for tests of a server that refuses one:
//   jack_fill
// Opens clients until the server refuses one, then prints "full" and the refusal's
// status ("full 0x21") and holds them until a line or the end of its standard
// input; exits 1 when no server answers at all.
#include <jack/jack.h>

#include <cstdio>
#include <string>
#include <vector>

int main() {
  jack_set_error_function([](const char*) {});
  jack_set_info_function([](const char*) {});
  std::vector<jack_client_t*> clients;
  jack_status_t status{};
  for (;;) {
    const std::string name = "fill" + std::to_string(clients.size());
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client == nullptr) break;
    clients.push_back(client);
  }
  if (clients.empty()) {
    std::fprintf(stderr, "jack_fill: no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
    return 1;
  }
  std::printf("full 0x%x\n", static_cast<unsigned>(status));
  std::fflush(stdout);
  for (int c = 0; c != EOF && c != '\n';) c = std::getchar();
  for (jack_client_t* client : clients) jack_client_close(client);
  return 0;
}
