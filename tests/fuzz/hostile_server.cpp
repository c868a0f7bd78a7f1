/*
 * Turns a fuzzer's bytes into a list of edits and applies them to a simulated server. The
 * constructor reads the edits, builds the healthy server and hooks into its requests. beginRound()
 * then changes the registry, the devices and the target mapping, while edits of replies wait until
 * a matching request comes. For those, admit() puts the request's number in m_request, and
 * corrupt() relies on it when the reply follows, so the two must run in this order.
 */
#include "tests/fuzz/hostile_server.h"

#include "sim/machines/showcase.h"

#include <algorithm>

namespace {

// The two lowest bits are the class.
enum Setting : uint8_t { kHasHbaApi = 0x04, kItanium = 0x08, kCellBased = 0x10, kWindows4 = 0x20 };

// An edit's offset picks from these 14 names by remainder, so 16 means ExternalSASControllerCount.
// Adding or moving a name changes what saved inputs do.
constexpr const char* kValueNames[] = {"ArrayControllerCount",
                                       "FCBoxCount",
                                       "ExternalSASControllerCount",
                                       "ScsiPortNumber",
                                       "CurrentFifoIndex",
                                       "EventCount",
                                       "WrapBoundary",
                                       "EventDataBuffer00",
                                       "EventDataBuffer01",
                                       "ControllerPath",
                                       "Class",
                                       "LocationInformation",
                                       "UINumber",
                                       "Mfg"};

constexpr DWORD kProperties[] = {SPDRP_DEVICEDESC,
                                 SPDRP_CLASS,
                                 SPDRP_MFG,
                                 SPDRP_FRIENDLYNAME,
                                 SPDRP_UI_NUMBER,
                                 SPDRP_LOCATION_INFORMATION,
                                 SPDRP_PHYSICAL_DEVICE_OBJECT_NAME};

// Takes bytes off the front of the input, with zeros for those it does not have.
sim::Bytes take(sim::ByteSpan& input, size_t count)
{
    sim::Bytes taken(count);
    sim::transfer(taken, input);
    // Stepping past the end of a span is undefined, hence the limit.
    input = input.subspan(std::min(count, input.size()));
    return taken;
}

template <class Choices>
auto& pick(Choices& choices, size_t index)
{
    // The remainder makes any index valid, but an empty list would divide by zero.
    return *std::next(std::begin(choices), index % std::size(choices));
}

} // namespace

HostileServer::HostileServer(sim::ByteSpan input) : m_settings(take(input, 1)[0])
{
    while (!input.empty()) {
        const sim::Bytes head = take(input, 5);
        // The head 0B 02 10 00 03 means kind 11 % 8 = 3 (kSetRegistryValue), round 11 / 8 % 3 = 1,
        // target 2, offset 16 and three bytes of data. Data missing at the input's end counts as
        // zeros.
        m_edits.push_back({Kind(head[0] % kKinds), head[0] / kKinds % kRounds, head[1], sim::littleEndian(head, 2, 2),
                           take(input, head[4])});
    }

    sim::buildShowcase(m_server);
    addRegistryKeys();
    // The showcase must keep a FibreAdapter on port 3, or this cast throws for every input.
    m_hbaApi.add(dynamic_cast<sim::FibreAdapter&>(*m_server.deviceAt(sim::scsiPort(3))));
    if (m_settings & kHasHbaApi)
        m_hbaApi.install();
    if (m_settings & kItanium)
        m_server.processor = PROCESSOR_ARCHITECTURE_IA64;
    if (m_settings & kCellBased)
        m_server.registry.key(R"(HARDWARE\ACPI\DSDT\QX\CELL0)");
    if (m_settings & kWindows4)
        m_server.windowsVersion = 4;

    m_server.keepsSent = false;
    // The hooks hold this object's address, so it must not be moved or copied.
    m_server.beforeControl([this](const sim::Control& request) { return admit(request); });
    m_server.afterControl([this](sim::Control& control) { corrupt(control.output); });
}

// The keys that an edit can reach: every kind of event log, and an adapter in the PCI tree.
void HostileServer::addRegistryKeys()
{
    sim::Registry& services = m_server.registry.key(R"(System\CurrentControlSet\Services)");
    // The order of m_keys is what a target refers to: 0 and 1 are these logs, 2 to 6 the rings
    // below and 7 the PCI adapter.
    for (const char* log : {R"(VtlCissE\Logs)", R"(CissWatch\Logs)"})
        m_keys.push_back(&services.key(log).set("ArrayControllerCount", 1U));

    for (const char* ring :
         {R"(VtlCissE\Logs\VTLCISSE0)", R"(VtlCissE\Logs\VTLCISSE0\VTLFC0)", R"(CissWatch\Logs\CONTROLLER0)",
          R"(CissWatch\Logs\CONTROLLER0\ExternalSasController0)", R"(VUROZEV\Logs\VUROZEV0)"}) {
        sim::Registry& key = services.key(ring);
        key.set("ScsiPortNumber", 0U).set("FCBoxCount", 1U).set("ExternalSASControllerCount", 1U);
        key.set("CurrentFifoIndex", 0U).set("EventCount", 0U).set("WrapBoundary", 4U);
        m_keys.push_back(&key.set("EventDataBuffer00", sim::bytes("01 02")));
    }
    m_keys.push_back(&m_server.registry.key(R"(SYSTEM\CurrentControlSet\Enum\PCI\VEN_1A2B&DEV_7000\0)"));
}

void HostileServer::beginRound(unsigned round)
{
    m_round = round;
    for (const Edit& edit : m_edits)
        if (edit.round == round)
            changeMachine(edit);
}

void HostileServer::changeMachine(const Edit& edit)
{
    sim::Registry& key = *pick(m_keys, edit.target);
    sim::ByteSpan data = edit.data;
    switch (edit.kind) {
    case kSetRegistryValue:
        key.set(pick(kValueNames, edit.offset), edit.data);
        break;
    case kDeleteRegistryValue:
        key.values.erase(pick(kValueNames, edit.offset));
        break;
    case kDenyRegistryKey:
        // A second edit of the same key opens it again.
        key.deniesAccess = !key.deniesAccess;
        break;
    case kSetDeviceProperty: {
        // The offset's high byte repeats the data, for texts longer than any buffer.
        sim::Bytes& property =
            pick(m_server.pnp.devices, edit.target).properties[pick(kProperties, edit.offset & 0xFF)];
        property.clear();
        // Offset 0x0301 selects property 1, SPDRP_CLASS, and writes 3 + 1 = 4 copies of the data.
        for (size_t copy = 0; copy <= edit.offset >> 8; ++copy)
            property.insert(property.end(), data.begin(), data.end());
        break;
    }
    case kAnswerTargetMapping:
        m_hbaApi.mappingAnswer = {edit.target % 8U, sim::littleEndian(take(data, 4), 0, 4)};
        break;
    // Edits of replies and failed requests have nothing to change here; isInForce() finds them
    // later.
    default:
        break;
    }
}

std::vector<std::string> HostileServer::problems()
{
    // A device that gave a false address cannot blame the library for using it.
    std::vector<std::string> found = m_server.problems();
    std::erase_if(found, [](const std::string& problem) { return problem.starts_with("malformed request"); });
    return found;
}

bool HostileServer::isInForce(const Edit& edit, Kind kind) const
{
    return edit.kind == kind && edit.target == m_request && edit.round <= m_round;
}

bool HostileServer::admit(const sim::Control& request)
{
    constexpr size_t kTellingBytes = 128; // every header and command block ends before this
    const sim::Bytes start = sim::slice(request.input, 0, std::min(request.input.size(), kTellingBytes));
    // Numbers wrap after 255, so the 257th different request shares number 0, and its edits, with
    // the first. A known request keeps its number, in later rounds too.
    const auto next = static_cast<uint8_t>(m_requestNumbers.size());
    m_request = m_requestNumbers.try_emplace({request.path, request.code, start}, next).first->second;
    return std::none_of(m_edits.begin(), m_edits.end(),
                        [&](const Edit& edit) { return isInForce(edit, kFailRequest); });
}

void HostileServer::corrupt(sim::Bytes& reply) const
{
    for (const Edit& edit : m_edits) {
        if (reply.empty())
            return;
        // Taken from the current size, so an earlier cut counts: after a cut to 40 bytes, offset
        // 50 means 10. An overwrite stops at the end and never lengthens the reply.
        const size_t offset = edit.offset % reply.size();
        if (isInForce(edit, kOverwriteReply))
            std::copy_n(edit.data.begin(), std::min(edit.data.size(), reply.size() - offset), &reply[offset]);
        else if (isInForce(edit, kCutReply))
            reply.resize(offset);
    }
}
