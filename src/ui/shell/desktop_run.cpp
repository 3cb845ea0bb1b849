#include "ui/shell/desktop_run.h"

#include <QApplication>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include "core/app/app_profile_rules.h"
#include "core/app/app_session.h"
#include "core/app/app_state.h"
#include "core/app/keyboard_session.h"
#include "core/lang/language.h"
#include "core/platform/app_paths.h"
#include "ui/common/qt_translation.h"
#include "ui/shell/app_profile_follow.h"
#include "ui/shell/app_profile_tray.h"
#include "ui/shell/app_rules_launch.h"
#include "ui/shell/core_events_bridge.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/common/help.h"
#include "ui/dialogs/browser_open.h"
#include "ui/shell/instance_server.h"
#include "ui/key_editor/key_editor_window.h"
#include "ui/main_window/main_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/tray_icon.h"
#include "ui/dialogs/profile_dialog.h"
#include "ui/shell/session_away.h"
#include "ui/shell/session_watch.h"
#include "ui/shell/stop_signals.h"
#include "ui/shell/ui_options.h"
#include "ui/shell/ui_thread.h"
#include "ui/dialogs/update_dialog.h"
#include "vkbd/emulate_backend.h"
#include "widgets/skin_picture.h"
#include "widgets/skin_prefetch.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

int RunDesktop(int& argc, char** argv, AppSession& session, const UiOptions& options, const sigset_t& stop) {
  QApplication app(argc, argv);
  // The main window's pictures are decoded on the second core while the rest is
  // made; dropped once the window took them.
  std::optional<SkinPrefetch> pictures(std::in_place, MainWindow::PicturesAhead(ScreenPixelRatio()));
  // The window hides and shows; only the exit sequence ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  UseQtTranslation(GetLanguageIndex());
  UseSkinToolTipColours();

  vkbd::RegisterEmulateBackend();
  std::string error;
  auto backend = MakeHidBackend(options.device, &error);
  if (!backend) {
    std::cerr << "tarvolin: " << (error.empty() ? "unknown device \"" + options.device + "\"" : error) << '\n';
    session.ReleaseInstanceAndEvents();
    return 2;
  }
  UiThread* uiThread = nullptr;
  MainWindow::Hooks hooks;
  hooks.releaseInstance = [&session] { session.ReleaseInstanceAndEvents(); };
  hooks.endRun = [&uiThread] {
    if (uiThread) uiThread->Close();
    QCoreApplication::quit();
  };
  MainWindow window(std::move(hooks));
  UiThread thread(&window);
  uiThread = &thread;
  CoreEventsBridge bridge(window, thread);
  // The one way to the keyboard; destroyed before the window it reports to.
  KeyboardSession keyboard(std::move(backend), bridge, window.ResultReceiver());
  if (!options.trace.empty() && !keyboard.TraceTo(options.trace)) {
    std::cerr << "tarvolin: cannot open the trace file " << options.trace << ": " << std::strerror(errno) << '\n';
    session.ReleaseInstanceAndEvents();
    return 2;
  }
  keyboard.SetStartQuiet(GetAppState().startQuiet);
  window.AttachSession(keyboard);
  FileChooser files;
  const AppPaths& paths = GetAppPaths();
  // The profile as last read or switched: asking the keyboard here would make the
  // window wait for it.
  const auto activeProfile = [&keyboard] { return keyboard.Connected() ? keyboard.ActiveProfile() : -1; };
  // The main window's profile buttons make a switch, as a click would, for the
  // profile manager and the profile follow alike.
  const auto switchProfile = [&window](int profile, std::function<void(bool)> switched) {
    window.SelectProfileButton(profile, std::move(switched));
  };
  ProfileDialog profiles(
      {window, paths, files, GetLanguageIndex,
       [&profiles](int language) { OpenInBrowser(&profiles, HelpPageUrl(language), language); }, activeProfile,
       switchProfile,
       [&window, &keyboard](const std::string& path, std::function<void(bool)> done) {
         window.RequestFor(keyboard.NewFile(path), false, std::move(done));
       }},
      &window);
  UpdateDialog update({window, paths, files, GetLanguageIndex,
                       [&window, &keyboard](const std::string& path, std::function<void(bool)> done) {
                         window.RequestFor(keyboard.Backup(path), true, std::move(done));
                       },
                       [&window, &keyboard](std::function<void(bool)> done) {
                         window.RequestFor(keyboard.EnterBoot(), false, std::move(done));
                       }},
                      &window);
  window.SetProfileManager(&profiles);
  window.SetUpdateDialog(&update);
  KeyEditorWindow keyEditor(window);
  window.SetKeyEditor(&keyEditor);
  GetAppState().mainWindow = &bridge;

  // The keyboard is looked for and read while the window is made (its pictures
  // take about as long as the keyboard's frames); what the keyboard says before
  // the window is ready waits for it, so the first show comes after the hide
  // that ends the window's initialisation.
  keyboard.StartListening();
  keyboard.StartWatching();
  window.Initialise();
  pictures.reset();
  session.CreateRuntimeObjects();

  AppProfileFollow::Hooks followHooks;
  followHooks.blockers = [&window, &profiles, &keyboard] {
    SwitchBlockers b;
    b.editorOpen = window.KeyEditorOpen();
    b.profileManagerOpen = profiles.IsOpen();
    b.unappliedEdits = window.HasPendingChanges();  // the main window's or the profile manager's
    b.keyboardAway = !keyboard.Connected();
    return b;
  };
  followHooks.activeProfile = activeProfile;
  followHooks.select = switchProfile;
  followHooks.switched = [&window](const SwitchDecision& d) {
    if (ReadAppProfileSettings().trayNotice) window.Tray().ShowNotice(AppProfileNotice(d, GetLanguageIndex()));
  };
  followHooks.waiting = [&window](const SwitchDecision& d) {
    window.Tray().SetTooltip(AppProfileTooltip(d, GetLanguageIndex()));
  };
  AppProfileFollow follow(std::move(followHooks));
  AppRulesDialog rules(MakeAppRulesContext(follow, window, paths.skinsFolder), &window);
  // Reached from the profile manager and the tray menu; a second call only raises it.
  const auto openRules = [&rules] {
    if (rules.Opened()) return rules.activateWindow();
    rules.Open();
  };
  profiles.SetAppRulesOpener(openRules);
  AddAppProfileMenuItem(window.Tray(), follow, openRules);
  SessionAway away;
  SessionWatch sessionWatch(away);
  InstanceServer server(session, window);
  // A stop signal does not ask: open editors are closed, edits not applied kept in a draft.
  StopSignals stopSignals(stop, [&window] { window.StopRequested(); });

  QApplication::exec();
  rules.CloseIfOpen();
  profiles.SetAppRulesOpener({});
  window.SetKeyEditor(nullptr);
  window.SetProfileManager(nullptr);
  window.SetUpdateDialog(nullptr);

  thread.Close();
  keyboard.StopWatching();
  GetAppState().mainWindow = nullptr;
  session.ReleaseInstanceAndEvents();
  return 0;
}

}  // namespace tarvolin::ui
