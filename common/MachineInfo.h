#pragma once
// What the program tells the service about the machine it runs on.

#include "CString.h"

// The machine's IPv4 address: that of the first running interface other than loopback;
// "127.0.0.1" when there is none.
CString GetLocalIp();

// A machine id from the processor identification, "%08X%08X": the feature flags (EDX) and the
// signature (EAX) of CPUID leaf 1, as on the office machines. Where there is no CPUID, the
// processor's identification lines of /proc/cpuinfo take its place.
CString GetCpuId();
