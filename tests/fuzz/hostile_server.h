#pragma once

#include "sim/core/server.h"
#include "sim/devices/hba_library.h"

#include <map>
#include <tuple>
#include <vector>

// The showcase server, corrupted as a fuzzer's input says.
//
// The input is one byte of settings and then any number of edits. Editing true replies, in place of making up
// whole ones, lets a few bytes reach code that lies behind many checks. Every input is valid.
class HostileServer {
public:
    static constexpr unsigned kRounds = 3;

    explicit HostileServer(sim::ByteSpan input);

    // Which of the four device classes this input is about.
    unsigned classIndex() const { return m_settings & 3; }

    // Brings the round's edits into force. Those of earlier rounds stay.
    void beginRound(unsigned round);

    // Handles that were misused or left open.
    std::vector<std::string> problems();

private:
    enum Kind : uint8_t {
        kOverwriteReply,
        kCutReply,
        kFailRequest,
        kSetRegistryValue,
        kDeleteRegistryValue,
        kDenyRegistryKey,
        kSetDeviceProperty,
        kAnswerTargetMapping,
        kKinds
    };

    // In the input: kind + 8 * round, target, offset (two bytes, low first), the length of the data, the data.
    struct Edit {
        Kind kind;
        unsigned round;
        uint8_t target; // which request, registry key or Plug and Play device
        size_t offset;  // where in the reply, or which value or property
        sim::Bytes data;
    };

    void addRegistryKeys();
    void changeMachine(const Edit& edit);
    bool admit(const sim::Control& request);
    void corrupt(sim::Bytes& reply) const;
    bool isInForce(const Edit& edit, Kind kind) const;

    sim::Server m_server;
    sim::HbaLibrary m_hbaApi{m_server};
    std::vector<sim::Registry*> m_keys;

    uint8_t m_settings = 0;
    std::vector<Edit> m_edits;
    unsigned m_round = 0;

    // Requests are numbered as they first appear, so a device tells the same lie each time it is asked.
    std::map<std::tuple<std::string, DWORD, sim::Bytes>, uint8_t> m_requestNumbers;
    uint8_t m_request = 0;
};
