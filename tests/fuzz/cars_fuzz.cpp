// The car list from any text: the cars, or a CarDataError naming the file; every car parsed
// builds into its object tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/car_data.h"
#include "platform/engine.h"
#include "platform/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sw::timeline().clear();  // log lines would pile up and look like leaks
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<sw::CarData> cars;
    try {
        cars = sw::parseCars(text, "cars.json");
    } catch (const sw::CarDataError& e) {
        if (std::string(e.what()).rfind("cars.json", 0) != 0) __builtin_trap();
        return 0;
    }
    sw::Engine engine;
    for (const sw::CarData& model : cars)
        if (!sw::buildCar(engine, model)) __builtin_trap();
    engine.runFrame(1.0 / 60);
    return 0;
}
