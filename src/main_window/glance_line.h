// The three small lines left of the data log, under the dashboard, that tell the operator at a
// glance what he is working with: the port, the link, the controller, the mapping file and
// whether the device is the built-in simulator. They only show; they take no input.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QLabel;

namespace rkx {

class Engine;

enum class GlanceLink { Offline, Connecting, Online };

// What the lines show, read from the engine's views and the program's options.
struct GlanceModel {
    bool demo = false;  // the built-in simulator is the device
    std::string port;
    GlanceLink link = GlanceLink::Offline;
    std::string serial;    // empty until a controller answered
    std::string version;   // the controller's own
    std::string filePath;  // empty without a mapping file
    bool unsaved = false;  // the editor differs from the open file
    bool operator==(const GlanceModel&) const = default;
};

// Online means the port is open and live values are coming in. The engine counts itself
// online before that too (going online by hand, the connect, the transfers), and the
// dashboard keeps the live look of the values it showed last: Connecting says the rest.
GlanceModel GlanceOf(const Engine& engine, bool demo);

class GlanceLine final : public QWidget {
  public:
    static constexpr int kWidth = 284;
    static constexpr int kHeight = 52;

    explicit GlanceLine(QWidget* parent);

    // Touches the labels only when `model` differs from what they show: the window hands it
    // over at every live-data reply.
    void refresh(const GlanceModel& model);

    QLabel& demoMark() { return *demo_; }
    QLabel& portLabel() { return *port_; }
    QLabel& linkLabel() { return *link_; }
    QLabel& controllerLabel() { return *controller_; }
    QLabel& fileLabel() { return *file_; }
    QLabel& unsavedMark() { return *unsaved_; }

  private:
    std::optional<GlanceModel> drawn_;
    QLabel* demo_;
    QLabel* port_;
    QLabel* link_;
    QLabel* controller_;
    QLabel* file_;
    QLabel* unsaved_;
};

}  // namespace rkx
