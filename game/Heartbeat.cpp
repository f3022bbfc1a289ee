#include "game/Heartbeat.h"

CHeartbeat::~CHeartbeat() { Stop(); }

bool CHeartbeat::Start(const std::string&, const std::string&, const std::string&) { return false; }

void CHeartbeat::Stop() {}

bool CHeartbeat::Running() const { return false; }

void CHeartbeat::SetPeriodForTests(DWORD) {}
