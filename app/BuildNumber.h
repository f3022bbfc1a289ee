#pragma once
// The client's own build number: what "getClientVersion" reports and what an announced build must
// exceed. It is defined in BuildNumber.cpp alone, so that the update build of the tests differs
// from the client by that one object file.
long ClientBuildNumber();
