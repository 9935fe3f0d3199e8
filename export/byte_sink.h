// Where an exporter's bytes go, a piece at a time.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// Receives an output's bytes in order; returns false once they cannot be
// kept, after which the producer should stop.
using ByteSink = std::function<bool(std::string_view bytes)>;

// Makes a whole output into `sink`; on a fault of its own (not the sink's)
// returns false and sets `why`.
using ByteProducer = std::function<bool(const ByteSink& sink, std::string& why)>;
