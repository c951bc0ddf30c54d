#!/usr/bin/env bash
# Writes the winget manifests of the package (manifest version 1.6.0): the version file, the default locale
# (en-US) and the installer, which names the zip by its download URL and its SHA-256. The zip holds two
# portable executables; winget unpacks the whole archive into one folder and puts that folder on the PATH,
# so the program finds its assets folder beside it and "qel" is a command.
#   manifests.sh OUTPUT-FOLDER VERSION ZIP PUBLISHER-URL DOWNLOAD-URL MINIMUM-OS-VERSION LICENSE
set -euo pipefail
out=$1
version=$2
zip=$3
publisher_url=$4
download_url=$5
minimum_os=$6
license=$7

identifier=QelRuzideruz.QelFreeRuzideruz
sha=$(sha256sum "$zip" | awk '{ print toupper($1) }')

# Every value goes in single quotes; a quote inside one is written twice, as YAML reads it.
quoted() { printf "'%s'" "${1//\'/\'\'}"; }

mkdir -p "$out"
rm -f "$out"/*.yaml
{
  echo "# Created by scripts/package.sh"
  echo "PackageIdentifier: $identifier"
  echo "PackageVersion: $(quoted "$version")"
  echo "DefaultLocale: en-US"
  echo "ManifestType: version"
  echo "ManifestVersion: 1.6.0"
} >"$out/$identifier.yaml"

{
  echo "# Created by scripts/package.sh"
  echo "PackageIdentifier: $identifier"
  echo "PackageVersion: $(quoted "$version")"
  echo "PackageLocale: en-US"
  echo "Publisher: 'Qel Ruzideruz'"
  echo "PublisherUrl: $(quoted "$publisher_url")"
  echo "PackageName: 'Qel Free Ruzideruz'"
  echo "PackageUrl: $(quoted "$publisher_url")"
  echo "License: $(quoted "$license")"
  echo "ShortDescription: 'Changes Windows settings in a way that can always be undone.'"
  echo "Description: >-"
  echo "  Qel Free Ruzideruz applies 75 tweaks to Windows (privacy, performance, gaming, network, preinstalled"
  echo "  apps, start-up), each reviewed before it runs and each revertible to exactly what was there before."
  echo "  It also shows live CPU and memory use, keeps presets and share codes, and installs 22 common"
  echo "  applications through winget. qel.exe applies, reverts and checks the same tweaks from scripts."
  echo "Moniker: qel"
  echo "Tags:"
  for tag in privacy tweaks settings registry telemetry debloat; do
    echo "- $tag"
  done
  echo "ManifestType: defaultLocale"
  echo "ManifestVersion: 1.6.0"
} >"$out/$identifier.locale.en-US.yaml"

{
  echo "# Created by scripts/package.sh"
  echo "PackageIdentifier: $identifier"
  echo "PackageVersion: $(quoted "$version")"
  echo "MinimumOSVersion: $minimum_os"
  echo "InstallerType: zip"
  echo "NestedInstallerType: portable"
  echo "NestedInstallerFiles:"
  echo "- RelativeFilePath: QelRuzideruz.exe"
  echo "- RelativeFilePath: qel.exe"
  echo "  PortableCommandAlias: qel"
  # The executables read assets\ beside themselves: run from the folder winget unpacked them into, never
  # through a link elsewhere.
  echo "ArchiveBinariesDependOnPath: true"
  echo "Installers:"
  echo "- Architecture: x64"
  echo "  InstallerUrl: $(quoted "$download_url")"
  echo "  InstallerSha256: $(quoted "$sha")"
  echo "ManifestType: installer"
  echo "ManifestVersion: 1.6.0"
} >"$out/$identifier.installer.yaml"
