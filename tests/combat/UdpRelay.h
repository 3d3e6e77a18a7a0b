#pragma once
// A loopback UDP relay between one client and a server, standing in for a
// poor link: each direction can hold its datagrams for a number of pump steps
// and drop every n-th one. Time is counted in pump steps and drops by count,
// so a run on the manual clock sees the same impairments every time.
#include <cstdint>
#include <deque>
#include <vector>

#include <netinet/in.h>

namespace game::testing {

class UdpRelay {
public:
    struct Impairment {
        int holdSteps = 0;
        int dropEvery = 0;  // 0: none dropped
        size_t forwarded = 0;
        size_t dropped = 0;
    };

    // Relays to the server at 127.0.0.1:serverPort; listens on a free port.
    explicit UdpRelay(uint16_t serverPort);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    uint16_t port() const { return port_; }
    // One step: takes in what arrived, passes on what has waited long enough.
    void Pump();

    Impairment toServer;
    Impairment toClient;

private:
    struct Held {
        long due;
        std::vector<uint8_t> bytes;
    };
    struct Direction {
        explicit Direction(Impairment& i) : impairment(&i) {}
        Impairment* impairment;
        size_t seen = 0;
        std::deque<Held> held;
    };
    void Take(Direction& d, const uint8_t* bytes, size_t size);
    template <typename Send>
    void Release(Direction& d, Send&& send);

    int front_ = -1;  // faces the client
    int back_ = -1;   // faces the server
    uint16_t port_ = 0;
    sockaddr_in client_{};
    bool knowsClient_ = false;
    long step_ = 0;
    Direction up_{toServer};
    Direction down_{toClient};
};

}  // namespace game::testing
