<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Permission</name>
    <message>
        <source>Accessibility</source>
        <translation>Accessibilité</translation>
    </message>
    <message>
        <source>Input Monitoring</source>
        <translation>Surveillance de l’entrée</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Enregistrement de l’écran</translation>
    </message>
    <message>
        <source>Move, snap and minimize windows, and remap the keyboard.</source>
        <translation>Déplacer, aimanter et réduire les fenêtres, et réaffecter le clavier.</translation>
    </message>
    <message>
        <source>Read the keyboard and scroll wheel for Windows shortcuts.</source>
        <translation>Lire le clavier et la molette de défilement pour les raccourcis Windows.</translation>
    </message>
    <message>
        <source>Optional: window thumbnails, screenshots and screen recordings. Without it, icons and titles replace thumbnails.</source>
        <translation>Facultatif : vignettes des fenêtres, captures d’écran et enregistrements de l’écran. Sans cela, des icônes et des titres remplacent les vignettes.</translation>
    </message>
</context>
<context>
    <name>CapturePrefs</name>
    <message>
        <source>Screenshot {date} {time}</source>
        <translation>Capture d’écran {date} {time}</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Retour arrière</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Pg préc</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Pg suiv</translation>
    </message>
    <message>
        <source>PrtScn</source>
        <translation>Impr écran</translation>
    </message>
</context>
<context>
    <name>Chord</name>
    <message>
        <source>Select all (Ctrl+A)</source>
        <translation>Tout sélectionner (Ctrl+A)</translation>
    </message>
    <message>
        <source>Bold (Ctrl+B)</source>
        <translation>Gras (Ctrl+B)</translation>
    </message>
    <message>
        <source>Copy (Ctrl+C)</source>
        <translation>Copier (Ctrl+C)</translation>
    </message>
    <message>
        <source>Bookmark (Ctrl+D)</source>
        <translation>Signet (Ctrl+D)</translation>
    </message>
    <message>
        <source>Find (Ctrl+F)</source>
        <translation>Rechercher (Ctrl+F)</translation>
    </message>
    <message>
        <source>History (Ctrl+H)</source>
        <translation>Historique (Ctrl+H)</translation>
    </message>
    <message>
        <source>Italic (Ctrl+I)</source>
        <translation>Italique (Ctrl+I)</translation>
    </message>
    <message>
        <source>Address bar (Ctrl+L)</source>
        <translation>Barre d’adresse (Ctrl+L)</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Nouveau (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Ouvrir (Ctrl+O)</translation>
    </message>
    <message>
        <source>Print (Ctrl+P)</source>
        <translation>Imprimer (Ctrl+P)</translation>
    </message>
    <message>
        <source>Reload (Ctrl+R)</source>
        <translation>Actualiser (Ctrl+R)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Enregistrer (Ctrl+S)</translation>
    </message>
    <message>
        <source>New tab (Ctrl+T)</source>
        <translation>Nouvel onglet (Ctrl+T)</translation>
    </message>
    <message>
        <source>Underline (Ctrl+U)</source>
        <translation>Souligné (Ctrl+U)</translation>
    </message>
    <message>
        <source>Paste (Ctrl+V)</source>
        <translation>Coller (Ctrl+V)</translation>
    </message>
    <message>
        <source>Close tab (Ctrl+W)</source>
        <translation>Fermer l’onglet (Ctrl+W)</translation>
    </message>
    <message>
        <source>Cut (Ctrl+X)</source>
        <translation>Couper (Ctrl+X)</translation>
    </message>
    <message>
        <source>Redo (Ctrl+Y)</source>
        <translation>Rétablir (Ctrl+Y)</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Annuler (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Preferences (Ctrl+,)</source>
        <translation>Préférences (Ctrl+,)</translation>
    </message>
    <message>
        <source>Zoom out (Ctrl+-)</source>
        <translation>Zoom arrière (Ctrl+-)</translation>
    </message>
    <message>
        <source>Reset zoom (Ctrl+0)</source>
        <translation>Taille réelle (Ctrl+0)</translation>
    </message>
    <message>
        <source>Zoom in (Ctrl+=)</source>
        <translation>Zoom avant (Ctrl+=)</translation>
    </message>
    <message>
        <source>Send (Ctrl+Enter)</source>
        <translation>Envoyer (Ctrl+Entrée)</translation>
    </message>
</context>
<context>
    <name>Mods</name>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
</context>
<context>
    <name>RecordingAfterSave</name>
    <message>
        <source>Video recovered</source>
        <translation>Vidéo récupérée</translation>
    </message>
    <message>
        <source>Video saved and copied</source>
        <translation>Vidéo enregistrée et copiée</translation>
    </message>
    <message>
        <source>Video saved</source>
        <translation>Vidéo enregistrée</translation>
    </message>
</context>
<context>
    <name>RecordingName</name>
    <message>
        <source>Screen</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
</context>
<context>
    <name>RecordingPrefs</name>
    <message>
        <source>{source} {date} at {time}</source>
        <translation>{source} {date} à {time}</translation>
    </message>
</context>
<context>
    <name>TaskbarPreset</name>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océan</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>Coucher de soleil</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Forêt</translation>
    </message>
</context>
<context>
    <name>OnboardingViewState</name>
    <message>
        <source>Get Started</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>Start Using Tavelin</source>
        <translation>Commencer à utiliser Tavelin</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Skip for Now</source>
        <translation>Passer pour l’instant</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Welcome to Tavelin</source>
        <translation>Bienvenue dans Tavelin</translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation>Étape %1 sur %2</translation>
    </message>
    <message>
        <source>Restart Tavelin now?</source>
        <translation>Redémarrer Tavelin maintenant ?</translation>
    </message>
    <message>
        <source>The new language takes effect when Tavelin restarts.</source>
        <translation>La nouvelle langue s’applique au redémarrage de Tavelin.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Tavelin could not restart</source>
        <translation>Tavelin n’a pas pu redémarrer</translation>
    </message>
    <message>
        <source>Quit Tavelin and open it again to use the new language.</source>
        <translation>Quittez Tavelin et ouvrez-le de nouveau pour utiliser la nouvelle langue.</translation>
    </message>
    <message>
        <source>Open at login could not be changed</source>
        <translation>L’ouverture à la connexion n’a pas pu être modifiée</translation>
    </message>
    <message>
        <source>Tavelin could not change whether it opens at login: %1. You can try again in Settings.</source>
        <translation>Tavelin n’a pas pu modifier son ouverture à la connexion : %1. Vous pouvez réessayer dans les Réglages.</translation>
    </message>
    <message>
        <source>Your Windows habits on your Mac.</source>
        <translation>Vos habitudes de Windows sur votre Mac.</translation>
    </message>
    <message>
        <source>Your Windows habits on your computer.</source>
        <translation>Vos habitudes de Windows sur votre ordinateur.</translation>
    </message>
    <message>
        <source>A taskbar and a Start menu</source>
        <translation>Une barre des tâches et un menu Démarrer</translation>
    </message>
    <message>
        <source>Alt-Tab with window previews</source>
        <translation>Alt-Tab avec aperçu des fenêtres</translation>
    </message>
    <message>
        <source>Snap windows to the edges of the screen</source>
        <translation>Aimanter les fenêtres aux bords de l’écran</translation>
    </message>
    <message>
        <source>Ctrl+C, Ctrl+V and the other Windows shortcuts</source>
        <translation>Ctrl+C, Ctrl+V et les autres raccourcis de Windows</translation>
    </message>
    <message>
        <source>Tavelin Snap for screenshots, and a clipboard history</source>
        <translation>Tavelin Snap pour les captures d’écran, et un historique du presse-papiers</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Same as the Mac</source>
        <translation>Comme le Mac</translation>
    </message>
    <message>
        <source>The system&apos;s language</source>
        <translation>La langue du système</translation>
    </message>
    <message>
        <source>Lets Tavelin move, snap and minimize windows, show the taskbar, and turn Windows shortcuts into Mac ones.</source>
        <translation>Permet à Tavelin de déplacer, aimanter et réduire les fenêtres, d’afficher la barre des tâches et de changer les raccourcis de Windows en raccourcis du Mac.</translation>
    </message>
    <message>
        <source>Lets Tavelin move, snap and minimize windows, and show the taskbar.</source>
        <translation>Permet à Tavelin de déplacer, aimanter et réduire les fenêtres, et d’afficher la barre des tâches.</translation>
    </message>
    <message>
        <source>Lets Tavelin notice the keys and scroll wheel you use, so Ctrl+C, Alt+Tab and the Windows key work like on a PC.</source>
        <translation>Permet à Tavelin de remarquer les touches et la molette que vous utilisez, pour que Ctrl+C, Alt+Tab et la touche Windows fonctionnent comme sur un PC.</translation>
    </message>
    <message>
        <source>Shows live window thumbnails in the taskbar and Alt-Tab, and powers Tavelin Snap and screen recordings. Without it, Tavelin shows icons and titles instead.</source>
        <translation>Affiche des vignettes en direct des fenêtres dans la barre des tâches et Alt-Tab, et fait fonctionner Tavelin Snap et les enregistrements de l’écran. Sans cela, Tavelin affiche des icônes et des titres à la place.</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Facultatif</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Not allowed yet</source>
        <translation>Pas encore autorisé</translation>
    </message>
    <message>
        <source>Still not allowed</source>
        <translation>Toujours pas autorisé</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Ouvrir les Réglages Système</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Vérifier à nouveau</translation>
    </message>
    <message>
        <source>Turn on Tavelin in the list. If it is not there, click + and choose Tavelin in Applications.</source>
        <translation>Activez Tavelin dans la liste. S’il n’y figure pas, cliquez sur + et choisissez Tavelin dans Applications.</translation>
    </message>
    <message>
        <source>Nothing leaves your Mac: Tavelin goes online only to check for updates.</source>
        <translation>Rien ne quitte votre Mac : Tavelin ne se connecte à Internet que pour rechercher des mises à jour.</translation>
    </message>
    <message>
        <source>Nothing leaves your computer: Tavelin goes online only to check for updates.</source>
        <translation>Rien ne quitte votre ordinateur : Tavelin ne se connecte à Internet que pour rechercher des mises à jour.</translation>
    </message>
    <message>
        <source>You&apos;re all set</source>
        <translation>Tout est prêt</translation>
    </message>
    <message>
        <source>A few shortcuts to start with:</source>
        <translation>Quelques raccourcis pour commencer :</translation>
    </message>
    <message>
        <source>Start menu</source>
        <translation>Menu Démarrer</translation>
    </message>
    <message>
        <source>Switch windows / apps</source>
        <translation>Changer de fenêtre / d’app</translation>
    </message>
    <message>
        <source>Tavelin Snap</source>
        <translation>Tavelin Snap</translation>
    </message>
    <message>
        <source>Clipboard history</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Turn Tavelin on/off</source>
        <translation>Activer/désactiver Tavelin</translation>
    </message>
    <message>
        <source>Everything can be changed in Settings, from the Tavelin icon in the menu bar.</source>
        <translation>Tout peut se modifier dans les Réglages, depuis l’icône de Tavelin dans la barre des menus.</translation>
    </message>
    <message>
        <source>Open Tavelin at login</source>
        <translation>Ouvrir Tavelin à la connexion</translation>
    </message>
</context>
<context>
    <name>AppController</name>
    <message>
        <source>Tavelin on</source>
        <translation>Tavelin activé</translation>
    </message>
    <message>
        <source>Tavelin off: standard macOS</source>
        <translation>Tavelin désactivé : macOS standard</translation>
    </message>
    <message>
        <source>Tavelin off</source>
        <translation>Tavelin désactivé</translation>
    </message>
    <message>
        <source>Tavelin off: standard %1</source>
        <translation>Tavelin désactivé : %1 standard</translation>
    </message>
    <message>
        <source>Tavelin couldn't read its settings file</source>
        <translation>Tavelin n’a pas pu lire son fichier de réglages</translation>
    </message>
    <message>
        <source>Tavelin is using its default settings for now and won't change the file. Quit Tavelin, check the file, then open it again.</source>
        <translation>Tavelin utilise pour l’instant ses réglages par défaut et ne modifiera pas le fichier. Quittez Tavelin, vérifiez le fichier, puis rouvrez-le.</translation>
    </message>
    <message>
        <source>Tavelin is using the settings it could read and defaults for the others, and won't change the file. Quit Tavelin, check the file, then open it again.</source>
        <translation>Tavelin utilise les réglages qu’il a pu lire et les valeurs par défaut pour les autres, et ne modifiera pas le fichier. Quittez Tavelin, vérifiez le fichier, puis rouvrez-le.</translation>
    </message>
    <message>
        <source>The settings that could still be read were kept; the others are back to their defaults. The original file was kept as “%1”.</source>
        <translation>Les réglages encore lisibles ont été conservés ; les autres sont revenus à leurs valeurs par défaut. Le fichier d’origine a été conservé sous le nom « %1 ».</translation>
    </message>
    <message>
        <source>Tavelin started with its default settings. The original file was kept as “%1”, so nothing is lost.</source>
        <translation>Tavelin a démarré avec ses réglages par défaut. Le fichier d’origine a été conservé sous le nom « %1 », rien n’est donc perdu.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Tavelin Capture Settings</source>
        <translation>Réglages de Tavelin Capture</translation>
    </message>
</context>
<context>
    <name>Actions</name>
    <message>
        <source>The screen could not be locked. %1</source>
        <translation>L’écran n’a pas pu être verrouillé. %1</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>About Tavelin</source>
        <translation>À propos de Tavelin</translation>
    </message>
    <message>
        <source>Quit Tavelin</source>
        <translation>Quitter Tavelin</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>About Tavelin Capture</source>
        <translation>À propos de Tavelin Capture</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Hide Tavelin Capture</source>
        <translation>Masquer Tavelin Capture</translation>
    </message>
    <message>
        <source>Quit Tavelin Capture</source>
        <translation>Quitter Tavelin Capture</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>New Recording…</source>
        <translation>Nouvel enregistrement…</translation>
    </message>
    <message>
        <source>All Recordings</source>
        <translation>Tous les enregistrements</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>Alerts</name>
    <message>
        <source>Version %1 (build %2)</source>
        <translation>Version %1 (compilation %2)</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>%1: not available (another program uses this shortcut)</source>
        <translation>%1 : indisponible (un autre programme utilise ce raccourci)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Windows Keys</source>
        <translation>Touches Windows</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenêtres</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Dispositions</translation>
    </message>
    <message>
        <source>Taskbar</source>
        <translation>Barre des tâches</translation>
    </message>
    <message>
        <source>Start Menu</source>
        <translation>Menu Démarrer</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Screenshots</source>
        <translation>Captures d’écran</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Souris</translation>
    </message>
    <message>
        <source>Finder</source>
        <translation>Finder</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>CaptureSettingsView</name>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
</context>
<context>
    <name>MenuBuilder</name>
    <message>
        <source>Stop recording</source>
        <translation>Arrêter l’enregistrement</translation>
    </message>
    <message>
        <source>Tavelin: on</source>
        <translation>Tavelin : activé</translation>
    </message>
    <message>
        <source>Tavelin: off</source>
        <translation>Tavelin : désactivé</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Capture region</source>
        <translation>Capturer une zone</translation>
    </message>
    <message>
        <source>Capture window</source>
        <translation>Capturer une fenêtre</translation>
    </message>
    <message>
        <source>Capture the whole screen</source>
        <translation>Capturer tout l’écran</translation>
    </message>
    <message>
        <source>Repeat last region</source>
        <translation>Répéter la dernière zone</translation>
    </message>
    <message>
        <source>Scrolling screenshot</source>
        <translation>Capture défilante</translation>
    </message>
    <message>
        <source>All recordings…</source>
        <translation>Tous les enregistrements…</translation>
    </message>
    <message>
        <source>Stop timed screenshots</source>
        <translation>Arrêter les captures programmées</translation>
    </message>
    <message>
        <source>Timed screenshots (every %1 s)</source>
        <translation>Captures programmées (toutes les %1 s)</translation>
    </message>
    <message>
        <source>Capture library…</source>
        <translation>Bibliothèque de captures…</translation>
    </message>
    <message>
        <source>Save window layout</source>
        <translation>Enregistrer la disposition des fenêtres</translation>
    </message>
    <message>
        <source>Restore window layout</source>
        <translation>Restaurer la disposition des fenêtres</translation>
    </message>
    <message>
        <source>Window layouts…</source>
        <translation>Dispositions des fenêtres…</translation>
    </message>
    <message>
        <source>Hide the desktop icons</source>
        <translation>Masquer les icônes du bureau</translation>
    </message>
    <message>
        <source>Hide menu bar icons</source>
        <translation>Masquer les icônes de la barre des menus</translation>
    </message>
    <message>
        <source>Show hidden menu bar icons</source>
        <translation>Afficher les icônes masquées de la barre des menus</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Quit Tavelin</source>
        <translation>Quitter Tavelin</translation>
    </message>
</context>
<context>
    <name>RecordingMenu</name>
    <message>
        <source>Deleting…</source>
        <translation>Suppression…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Paused · </source>
        <translation>En pause · </translation>
    </message>
    <message>
        <source>Recording · </source>
        <translation>Enregistrement · </translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Arrêter l’enregistrement</translation>
    </message>
    <message>
        <source>Pause recording</source>
        <translation>Mettre l’enregistrement en pause</translation>
    </message>
    <message>
        <source>Resume recording</source>
        <translation>Reprendre l’enregistrement</translation>
    </message>
    <message>
        <source>Start over…</source>
        <translation>Recommencer…</translation>
    </message>
    <message>
        <source>Delete the recording…</source>
        <translation>Supprimer l’enregistrement…</translation>
    </message>
    <message>
        <source>Show the control bar</source>
        <translation>Afficher la barre de contrôle</translation>
    </message>
    <message>
        <source>Open the recorder</source>
        <translation>Ouvrir l’enregistreur</translation>
    </message>
    <message>
        <source>Record the screen…</source>
        <translation>Enregistrer l’écran…</translation>
    </message>
    <message>
        <source>Record a window…</source>
        <translation>Enregistrer une fenêtre…</translation>
    </message>
    <message>
        <source>Record an area…</source>
        <translation>Enregistrer une zone…</translation>
    </message>
    <message>
        <source>Record the camera only…</source>
        <translation>Enregistrer la caméra seule…</translation>
    </message>
    <message>
        <source>Recent recordings</source>
        <translation>Enregistrements récents</translation>
    </message>
    <message>
        <source>Prompter</source>
        <translation>Prompteur</translation>
    </message>
</context>
<context>
    <name>DiagnosticReportButton</name>
    <message>
        <source>Copy Diagnostic Report</source>
        <translation>Copier le rapport de diagnostic</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>Privacy</name>
    <message>
        <source>Tavelin moves other programs&apos; windows only in an X11 session whose window manager follows the freedesktop window-manager hints (EWMH).</source>
        <translation>Tavelin ne déplace les fenêtres des autres programmes que dans une session X11 dont le gestionnaire de fenêtres suit les conventions freedesktop (EWMH).</translation>
    </message>
    <message>
        <source>Tavelin types and clicks through /dev/uinput: your user needs write access to it (a udev rule gives it).</source>
        <translation>Tavelin tape et clique au moyen de /dev/uinput : votre utilisateur doit pouvoir y écrire (une règle udev le permet).</translation>
    </message>
    <message>
        <source>Tavelin controls other programs&apos; windows and types for you only once you allow it.</source>
        <translation>Tavelin ne commande les fenêtres des autres programmes et ne tape pour vous qu’une fois que vous l’avez autorisé.</translation>
    </message>
    <message>
        <source>Tavelin hears the keyboard and mouse through the X server&apos;s XInput 2.2 and XTest extensions, which this display does not offer.</source>
        <translation>Tavelin entend le clavier et la souris au moyen des extensions XInput 2.2 et XTest du serveur X, que cet écran n’offre pas.</translation>
    </message>
    <message>
        <source>Tavelin hears the keyboard and mouse only in an X11 session.</source>
        <translation>Tavelin n’entend le clavier et la souris que dans une session X11.</translation>
    </message>
    <message>
        <source>Tavelin can capture the screen only in a graphical session.</source>
        <translation>Tavelin ne peut capturer l’écran que dans une session graphique.</translation>
    </message>
    <message>
        <source>Tavelin captures the screen only once you allow it.</source>
        <translation>Tavelin ne capture l’écran qu’une fois que vous l’avez autorisé.</translation>
    </message>
</context>
<context>
    <name>ScreenLock</name>
    <message>
        <source>Neither the desktop&apos;s screen saver nor the login manager could lock the session (%1; %2).</source>
        <translation>Ni l’économiseur d’écran du bureau ni le gestionnaire de connexion n’ont pu verrouiller la session (%1 ; %2).</translation>
    </message>
</context>
<context>
    <name>CaptureLink</name>
    <message>
        <source>Tavelin Capture isn&apos;t installed</source>
        <translation>Tavelin Capture n’est pas installé</translation>
    </message>
</context>
<context>
    <name>MouseDevices</name>
    <message>
        <source>Mouse</source>
        <translation>Souris</translation>
    </message>
</context>
<context>
    <name>SecureInputAlert</name>
    <message>
        <source>%1 is blocking your keyboard</source>
        <translation>%1 bloque votre clavier</translation>
    </message>
    <message>
        <source>%1 kept the keyboard in secure mode, the protection macOS turns on while you type a password, and didn't turn it off. Until that mode ends, no app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. Restarting %1 fixes it.</source>
        <translation>%1 a laissé le clavier en mode sécurisé, la protection que macOS active pendant la saisie d’un mot de passe, sans le désactiver. Tant que ce mode dure, aucune app ne voit vos touches : les raccourcis de Tavelin (Ctrl+C, Ctrl+V, Alt+Tab…) sont en pause. Redémarrer %1 règle le problème.</translation>
    </message>
    <message>
        <source>macOS kept the keyboard in secure mode after a password. Until that mode ends, no app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. Lock your Mac (⌃⌘Q), then unlock it: that fixes it.</source>
        <translation>macOS a laissé le clavier en mode sécurisé après un mot de passe. Tant que ce mode dure, aucune app ne voit vos touches : les raccourcis de Tavelin (Ctrl+C, Ctrl+V, Alt+Tab…) sont en pause. Verrouillez votre Mac (⌃⌘Q), puis déverrouillez-le : cela règle le problème.</translation>
    </message>
    <message>
        <source>Restart %1</source>
        <translation>Redémarrer %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SecureInputAlertView</name>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
</context>
<context>
    <name>SecureInputWatch</name>
    <message>
        <source>Your keyboard is free again: Tavelin's shortcuts work.</source>
        <translation>Votre clavier est de nouveau libre : les raccourcis de Tavelin fonctionnent.</translation>
    </message>
    <message>
        <source>An app</source>
        <translation>Une app</translation>
    </message>
</context>
<context>
    <name>WindowCard</name>
    <message>
        <source>Other desktop</source>
        <translation>Autre bureau</translation>
    </message>
</context>
<context>
    <name>AltTabView</name>
    <message>
        <source>S to search · W closes · M minimizes · Q quits</source>
        <translation>S pour chercher · W ferme · M réduit · Q quitte</translation>
    </message>
    <message>
        <source>Type an app or window name…</source>
        <translation>Tapez le nom d’une app ou d’une fenêtre…</translation>
    </message>
    <message>
        <source>· no windows</source>
        <translation>· aucune fenêtre</translation>
    </message>
</context>
<context>
    <name>AutoscrollBadge</name>
    <message>
        <source>Autoscroll</source>
        <translation>Défilement automatique</translation>
    </message>
</context>
<context>
    <name>FillSuggestView</name>
    <message>
        <source>Choose a window to fill this space</source>
        <translation>Choisissez une fenêtre pour remplir cet espace</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
</context>
<context>
    <name>SnapLayoutsView</name>
    <message>
        <source>Window layouts</source>
        <translation>Dispositions des fenêtres</translation>
    </message>
</context>
<context>
    <name>LayoutPickerView</name>
    <message>
        <source>Window layouts</source>
        <translation>Dispositions des fenêtres</translation>
    </message>
    <message>
        <source>No saved layouts for these screens yet.</source>
        <translation>Aucune disposition enregistrée pour ces écrans pour l’instant.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>These screens (%1)</source>
        <translation>Ces écrans (%1)</translation>
    </message>
</context>
<context>
    <name>FinderTweaks</name>
    <message>
        <source>New Text Document</source>
        <translation>Nouveau document texte</translation>
    </message>
</context>
<context>
    <name>WindowLayouts</name>
    <message>
        <source>Window layout saved for “%1” (1 window)</source>
        <translation>Disposition des fenêtres enregistrée pour « %1 » (1 fenêtre)</translation>
    </message>
    <message numerus="yes">
        <source>Window layout saved for “%1” (%n windows)</source>
        <translation>
            <numerusform>Disposition des fenêtres enregistrée pour « %1 » (%n fenêtre)</numerusform>
            <numerusform>Disposition des fenêtres enregistrée pour « %1 » (%n fenêtres)</numerusform>
        </translation>
    </message>
    <message>
        <source>Windows of %1 saved</source>
        <translation>Fenêtres de %1 enregistrées</translation>
    </message>
    <message>
        <source>No windows to save</source>
        <translation>Aucune fenêtre à enregistrer</translation>
    </message>
    <message>
        <source>No saved window layout for “%1” yet</source>
        <translation>Aucune disposition des fenêtres enregistrée pour « %1 » pour l’instant</translation>
    </message>
    <message>
        <source>Window layout restored (1 window moved)</source>
        <translation>Disposition des fenêtres rétablie (1 fenêtre déplacée)</translation>
    </message>
    <message numerus="yes">
        <source>Window layout restored (%n windows moved)</source>
        <translation>
            <numerusform>Disposition des fenêtres rétablie (%n fenêtre déplacée)</numerusform>
            <numerusform>Disposition des fenêtres rétablie (%n fenêtres déplacées)</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” restored (1 window moved)</source>
        <translation>« %1 » rétablie (1 fenêtre déplacée)</translation>
    </message>
    <message numerus="yes">
        <source>“%1” restored (%n windows moved)</source>
        <translation>
            <numerusform>« %1 » rétablie (%n fenêtre déplacée)</numerusform>
            <numerusform>« %1 » rétablie (%n fenêtres déplacées)</numerusform>
        </translation>
    </message>
    <message>
        <source>No saved layouts for these screens yet</source>
        <translation>Aucune disposition enregistrée pour ces écrans pour l’instant</translation>
    </message>
</context>
</TS>
