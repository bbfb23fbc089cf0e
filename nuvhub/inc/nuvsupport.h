// Host support functions for time text and byte order.
#ifndef NUVSUPPORT_H
#define NUVSUPPORT_H

#include <cstdint>
#include <ctime>

// Writes the time as ctime_r does ("Thu Jan  1 00:00:00 1970\n"), but in UTC,
// into buf and returns buf; returns null (buf holding "") when the time has
// no such text (a year beyond 9999).
char* nuv_ctime(time_t seconds, char buf[26]);

// The value in network (big-endian) byte order.
uint32_t nuv_hton(uint32_t value);

#endif
