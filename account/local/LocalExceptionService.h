#pragma once
// The local account server's end of the clients' exception reports (2410):
// it keeps the most recent reports of logged-in players, each cut to a
// fixed length, for the operator and the tests, and logs only who sent one
// and how long it was. Reports from a connection that has not logged in
// are dropped.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "wire/dispatch/BaseMsgHandler.h"

namespace game {

class LocalLoginService;

class LocalExceptionService : public BaseMsgHandler {
public:
    static constexpr size_t KEPT_REPORTS = 64;
    static constexpr size_t MAX_REPORT_BYTES = 4096;

    struct Report {
        int32_t player = 0;
        std::string text;
    };

    void InitComponent() override;
    void Init() override;

    const std::deque<Report>& Reports() const { return reports_; }

private:
    void OnReport(BaseConn& conn, const std::string& text);

    engine::Handle<LocalLoginService> login_;
    std::deque<Report> reports_;
};

}  // namespace game
