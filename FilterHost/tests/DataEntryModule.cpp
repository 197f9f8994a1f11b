// A module whose "PluginMain" is data, not a function: the host must refuse to call it.
extern "C" __attribute__((visibility("default"))) const int PluginMain = 0;
