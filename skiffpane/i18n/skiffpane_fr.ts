<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>NextBootSafe</name>
    <message>
        <source>An error has occurred during upgrade and the printer needs to reboot in recovery mode.</source>
        <translation>Une erreur s&apos;est produite pendant la mise à niveau et l&apos;imprimante doit redémarrer en mode de récupération.</translation>
    </message>
    <message>
        <source>Reboot Now</source>
        <translation>Redémarrer</translation>
    </message>
</context>
<context>
    <name>SystemIntegrityFailed</name>
    <message>
        <source>Printer unable to boot due to corrupted system files. Please insert a USB flash drive with valid upgrade file to start repair.</source>
        <translation>L&apos;imprimante ne peut pas démarrer car des fichiers système sont endommagés. Insérez une clé USB contenant un fichier de mise à niveau valide pour lancer la réparation.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Réparer</translation>
    </message>
</context>
<context>
    <name>UpgradeCompleted</name>
    <message>
        <source>Upgrade to Version %1 is successful!</source>
        <translation>La mise à niveau vers la version %1 a réussi !</translation>
    </message>
    <message>
        <source>Printer will reboot in %1 seconds...</source>
        <translation>L&apos;imprimante redémarrera dans %1 secondes...</translation>
    </message>
    <message>
        <source>Reboot Now</source>
        <translation>Redémarrer</translation>
    </message>
</context>
<context>
    <name>UpgradeCompletedNoReboot</name>
    <message>
        <source>Upgrade Complete.</source>
        <translation>Mise à niveau terminée.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpgradeFailed</name>
    <message>
        <source>An error has occurred during upgrade. Re-insert USB flash drive to try again.</source>
        <translation>Une erreur s&apos;est produite pendant la mise à niveau. Réinsérez la clé USB pour réessayer.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpgradeFileCorrupted</name>
    <message>
        <source>Upgrade file may be corrupted. Please check that you have a valid upgrade file or try downloading the file again. Re-insert USB flash drive to try again.</source>
        <translation>Le fichier de mise à niveau est peut-être endommagé. Vérifiez que le fichier est valide ou téléchargez-le de nouveau. Réinsérez la clé USB pour réessayer.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpgradeFileFound</name>
    <message>
        <source>Upgrade file found. Upgrade now?

Note: All current and queued print jobs will be cancelled once upgrade starts. This may take a few minutes. Please do not power off your printer.</source>
        <translation>Fichier de mise à niveau trouvé. Mettre à niveau maintenant ?

Remarque : tous les travaux d&apos;impression en cours et en attente seront annulés au début de la mise à niveau. Cela peut prendre quelques minutes. N&apos;éteignez pas l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Mettre à niveau</translation>
    </message>
</context>
<context>
    <name>UpgradeFileIncompatible</name>
    <message>
        <source>Upgrade file is not compatible with device. Please check that you have a newer version and the correct region. Re-insert USB flash drive to try again.</source>
        <translation>Le fichier de mise à niveau n&apos;est pas compatible avec l&apos;appareil. Vérifiez que vous disposez d&apos;une version plus récente pour la bonne région. Réinsérez la clé USB pour réessayer.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpgradeFileNotFound</name>
    <message>
        <source>Unable to find upgrade file. Please check that a USB flash drive with valid upgrade file is inserted and try again.</source>
        <translation>Fichier de mise à niveau introuvable. Vérifiez qu&apos;une clé USB contenant un fichier de mise à niveau valide est insérée, puis réessayez.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UpgradeInProgress</name>
    <message>
        <source>Upgrade Progress: %1%</source>
        <translation>Progression de la mise à niveau : %1 %</translation>
    </message>
    <message>
        <source>Note: This may take a few minutes. Please do not power off your printer.</source>
        <translation>Remarque : cela peut prendre quelques minutes. N&apos;éteignez pas l&apos;imprimante.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Initiating the software upgrade...</source>
        <translation>Lancement de la mise à niveau du logiciel...</translation>
    </message>
    <message>
        <source>Preparing for the software upgrade...</source>
        <translation>Préparation de la mise à niveau du logiciel...</translation>
    </message>
    <message>
        <source>Copying the package...</source>
        <translation>Copie du paquet...</translation>
    </message>
    <message>
        <source>Validating the package...</source>
        <translation>Vérification du paquet...</translation>
    </message>
    <message>
        <source>Validating the configuration...</source>
        <translation>Vérification de la configuration...</translation>
    </message>
    <message>
        <source>Backingup the current version...</source>
        <translation>Sauvegarde de la version actuelle...</translation>
    </message>
    <message>
        <source>Ending other applications...</source>
        <translation>Fermeture des autres applications...</translation>
    </message>
    <message>
        <source>Extracting the package...</source>
        <translation>Extraction du paquet...</translation>
    </message>
    <message>
        <source>Verifying software upgrade...</source>
        <translation>Vérification de la mise à niveau du logiciel...</translation>
    </message>
    <message>
        <source>Executing post upgrade activities...</source>
        <translation>Exécution des opérations finales...</translation>
    </message>
    <message>
        <source>Upgrade Available</source>
        <translation>Mise à niveau disponible</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Mettre à niveau</translation>
    </message>
    <message>
        <source>Upgrade Failed</source>
        <translation>Échec de la mise à niveau</translation>
    </message>
    <message>
        <source>No Upgrade File Found</source>
        <translation>Aucun fichier de mise à niveau trouvé</translation>
    </message>
    <message>
        <source>Incompatible Upgrade File</source>
        <translation>Fichier de mise à niveau incompatible</translation>
    </message>
    <message>
        <source>Error Occurred</source>
        <translation>Une erreur s&apos;est produite</translation>
    </message>
</context>
</TS>
