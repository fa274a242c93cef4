#pragma once

class TDMWater;

// Opens the data module's connection before any window reads from it. While the database cannot be
// reached the operator is told why, in one message naming the server, and chooses 重试 or 退出.
// False when he chose to quit.
bool ConnectAtStart(TDMWater& dm);
