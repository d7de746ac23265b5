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
    <name>Mods</name>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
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
        <source>Tavelin couldn't read its settings file</source>
        <translation>Tavelin n’a pas pu lire son fichier de réglages</translation>
    </message>
    <message>
        <source>Tavelin is using its default settings for now and won't change the file. Quit Tavelin, check the file, then open it again.</source>
        <translation>Tavelin utilise pour l’instant ses réglages par défaut et ne modifiera pas le fichier. Quittez Tavelin, vérifiez le fichier, puis rouvrez-le.</translation>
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
        <source>Tavelin Capture Settings</source>
        <translation>Réglages de Tavelin Capture</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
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
    <name>SettingsView</name>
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
</TS>
