// Refusals of a send/receive record by code. The service's save is the rule and gives them for
// every client; the multi-order page checks the same first, before weighing and prompts, as an
// early tip (MultiScanRules.h), and shows the save's refusal where its check let one through.
// Plain UTF-8 and no includes, so that loomserve takes this header too.
#pragma once

// A code already recorded at the process and of the record type, while repeats are refused.
inline constexpr char kRepeatedCodeRefused[] = "该牌仔已收发，禁止重复收发！";
// A receive by code at a process that sends and receives, of a code never sent there.
inline constexpr char kNotSentAtProcessRefused[] = "该条码在本工序未发出，禁止收回！";
