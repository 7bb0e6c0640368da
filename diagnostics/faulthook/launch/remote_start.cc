#include "diagnostics/faulthook/launch/remote_start.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "diagnostics/faulthook/launch/attach_wait.h"
#include "diagnostics/faulthook/launch/network_layer.h"
#include "diagnostics/faulthook/launch/tool_reply.h"

namespace faulthook {
namespace {

constexpr uint32_t kModeWord = 1;
constexpr uint16_t kVersionWord = 0x1101;
constexpr uint8_t kLocalMachineRoot = 3;

// What a step of the start came to: the hook's result and, for results 8
// and 9, the reason its detail names.
struct Outcome {
  StartResult result;
  int reason = 0;
};

constexpr Outcome kStarted{kAttached};
constexpr Outcome kFailedStep{kNetworkError};

Outcome connection_outcome(int16_t result) {
  switch (result) {
    case 1: return {kRemoteLookupFailed, 1};
    case kNetNoHost: return {kRemoteLookupFailed, 10};
    case kNetNoNetwork: return {kRemoteLookupFailed, 12};
    case kMgmtConnectFailed:
    case kMgmtPeerClosed:
    case kMgmtTransferFailed: return {kRemoteLookupFailed, 20};
    case kMgmtModeDiffers: return {kRemoteLookupFailed, 21};
    case kMgmtFrameRefused: return {kRemoteRefused, 0};
    default: return kFailedStep;
  }
}

Outcome exchange_outcome(int16_t result) {
  switch (result) {
    case kNetPeerClosed: return {kRemoteRefused, 1};
    case kNetTransferFailed:
    case kNetFrameRefused:
    case kNetModeDiffers: return {kRemoteRefused, 0};
    default: return kFailedStep;
  }
}

// The client key template with its "%d" and "%s" places filled in order.
std::string filled_key(const std::string& key_template, std::initializer_list<std::string> values) {
  std::string key;
  auto next = values.begin();
  for (size_t i = 0; i < key_template.size(); ++i) {
    bool place = key_template[i] == '%' && i + 1 < key_template.size() &&
                 (key_template[i + 1] == 'd' || key_template[i + 1] == 's');
    if (place && next != values.end()) {
      key += *next++;
      ++i;
    } else {
      key += key_template[i];
    }
  }
  return key;
}

// The quoted program path without its quotes.
std::string unquoted(const char* quoted) {
  std::string path = quoted;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

// One start's connection and packets, given back at its end.
class RemoteSession {
 public:
  explicit RemoteSession(const NetworkLayer& layer) : layer_(layer) {}
  ~RemoteSession() {
    for (uint32_t packet : {request_, reply_})
      if (packet != 0 && layer_.destroy_packet) layer_.destroy_packet(packet);
    if (connected_ && layer_.close_socket) layer_.close_socket(connection_);
  }
  RemoteSession(const RemoteSession&) = delete;
  RemoteSession& operator=(const RemoteSession&) = delete;

  Outcome run(const ToolEntry& entry, const std::string& program_path, int event) {
    uint16_t platform = 0;
    uint16_t code_type = 0;
    int16_t connected = layer_.init_client(kModeWord, kVersionWord, entry.server.c_str(), &connection_, &platform,
                                           &code_type);
    if (connected != 0) return connection_outcome(connected);
    connected_ = true;
    if (layer_.create_packet(0, 0, &request_) != 0 || layer_.create_packet(0, 0, &reply_) != 0) return kFailedStep;

    std::string key = filled_key(entry.command_template, {"1", "Win32", entry.name, "1"});
    if (!write_bytes(&kLocalMachineRoot, 1) || !write_bytes(key.c_str(), key.size() + 1)) return kFailedStep;
    if (int16_t talked = layer_.talk(connection_, kRequestToolInfo, request_, reply_); talked != 0)
      return exchange_outcome(talked);
    ToolReply tool;
    if (!read_tool_reply(layer_, reply_, tool)) return kFailedStep;
    if (tool.status == 1) return {kRemoteLookupFailed, 2};
    if (tool.status != 0) return {kRemoteLookupFailed, 0};

    char* line = nullptr;
    if (layer_.reorganize(code_type, static_cast<uint32_t>(::getpid()), static_cast<uint32_t>(event),
                          entry.arguments.c_str(), program_path.c_str(), nullptr, tool.command_template.c_str(),
                          &line) != 0 ||
        line == nullptr)
      return kFailedStep;
    uint32_t length = static_cast<uint32_t>(std::strlen(line) + 1);
    bool written = layer_.recycle_packet(request_) == 0 && write_bytes(&length, sizeof length) &&
                   write_bytes(line, length);
    std::free(line);
    if (!written) return kFailedStep;
    if (int16_t talked = layer_.talk(connection_, kRequestStartWorker, request_, reply_); talked != 0)
      return exchange_outcome(talked);
    uint16_t status = 0;
    if (layer_.read_number(reply_, 2, &status) != 0) return kFailedStep;

    // The started tool now speaks to this side; serving it ends after its
    // own request 1283 (or when it leaves, a failure).
    if (layer_.remote_call(nullptr, connection_) != 0) return {kToolEnded};
    return kStarted;
  }

 private:
  bool write_bytes(const void* bytes, size_t length) {
    return layer_.write_packet(request_, static_cast<uint32_t>(length), bytes) == 0;
  }

  const NetworkLayer& layer_;
  uint32_t connection_ = 0;
  bool connected_ = false;
  uint32_t request_ = 0;
  uint32_t reply_ = 0;
};

void append_number(Detail& detail, long value) {
  std::string digits = std::to_string(value);
  detail.append(digits.c_str());
}

// The detail lines of a failed start's message.
void describe(const NetworkLayer* layer, const ToolEntry& entry, const Outcome& outcome, Detail& detail) {
  detail.clear();
  if (outcome.result == kRemoteLookupFailed) {
    append_number(detail, outcome.reason);
    detail.append("\n");
    if (outcome.reason == 2) detail.append(entry.name.c_str());
    detail.append("\n");
  } else if (outcome.result == kRemoteRefused) {
    append_number(detail, outcome.reason);
    detail.append("\n");
  } else if (outcome.result == kNetworkError) {
    uint32_t code = 0;
    char* call = nullptr;
    char* function = nullptr;
    char* text = nullptr;
    if (layer == nullptr || layer->error_info(&code, &call, &function, &text) != 0) {
      detail.append("?\n?\n?\n?\n");
      return;
    }
    append_number(detail, static_cast<long>(code));
    for (const char* line : {call, function, text}) {
      detail.append("\n");
      detail.append(line);
    }
    detail.append("\n");
  }
}

}  // namespace

StartResult start_remote(const ToolEntry& entry, const StartContext& context, Detail& detail) {
  detail.clear();
  int event = new_attach_event();
  if (event < 0) {
    api_detail(detail, "", "eventfd", static_cast<uint32_t>(errno));
    return kSystemCallFailed;
  }
  const NetworkLayer* layer = load_network_layer();
  Outcome outcome{kRemoteLookupFailed, 0};
  // The tool's side on this machine is no child of this process: while the
  // start lasts, any process of this user may become its tracer.
  ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  if (layer != nullptr) {
    RemoteSession session(*layer);
    outcome = session.run(entry, unquoted(context.program_path), event);
  }
  StartResult result = outcome.result;
  if (result == kAttached) {
    result = wait_for_remote_attach(entry, event, detail);
  } else {
    describe(layer, entry, outcome, detail);
  }
  ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
  ::close(event);
  return result;
}

}  // namespace faulthook
