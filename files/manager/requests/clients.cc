/*
 * Holds the process's settings and the doubly linked list of its clients, newest at the head; it
 * links clients but neither creates nor frees them.
 */
#include "files/manager/requests/clients.h"

namespace filekeeper {
namespace {

ProcessSettings settings;
FmClient* head = nullptr;

}  // namespace

ProcessSettings& process_settings() { return settings; }

FmClient* first_client() { return head; }

void link_client(FmClient* client) {
  client->prev = nullptr;
  client->next = head;
  if (head != nullptr) head->prev = client;
  head = client;
}

void unlink_client(FmClient* client) {
  // A client without prev is taken for the head, so the client passed must be on the list.
  if (client->prev != nullptr) client->prev->next = client->next;
  else head = client->next;
  if (client->next != nullptr) client->next->prev = client->prev;
}

bool client_is_valid(const FmClient* client) {
  if (client == nullptr) return false;
  for (const FmClient* live = head; live != nullptr; live = live->next) {
    if (live == client) return (client->flags & kClientValid) != 0;
  }
  return false;
}

}  // namespace filekeeper
