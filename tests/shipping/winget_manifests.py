#!/usr/bin/env python3
"""Checks the package's winget manifests against winget's manifest schema 1.6.0 (the version, defaultLocale
and installer manifests): each required field, each field's type, length, pattern or allowed words as the
schema defines them, no field the schema does not define, and what the three must agree on. Then what this
package promises: the zip as a portable archive of QelRuzideruz.exe and qel.exe ("qel" as its command),
x64, the SHA-256 of the zip itself, the version of src/base/version.h and the URLs the script was given.

    winget_manifests.py MANIFEST-FOLDER ZIP VERSION PUBLISHER-URL DOWNLOAD-URL
Prints one line per problem and exits 1 when there is any.
"""
import hashlib
import os
import re
import sys
import zipfile

import yaml

# The schema's shared definitions.
UINT16 = r'(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])'
PACKAGE_IDENTIFIER = (r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$', 1, 128)
PACKAGE_VERSION = (r'^[^\\/:\*\?"<>\|\x01-\x1f]+$', 1, 128)
LOCALE = (r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$', 1, 20)
MANIFEST_VERSION = (r'^' + UINT16 + r'(\.' + UINT16 + r'){2}$', 1, None)
URL = (r'^([Hh][Tt][Tt][Pp][Ss]?)://.+$', 1, 2048)
SHA256 = (r'^[A-Fa-f0-9]{64}$', 64, 64)
OS_VERSION = (r'^' + UINT16 + r'(\.' + UINT16 + r'){0,3}$', 1, None)
TAG = (None, 1, 40)


def text(pattern=None, low=1, high=None):
    return ('string', (pattern, low, high))


def word(*words):
    return ('word', words)


COMMON = {
    'PackageIdentifier': text(*PACKAGE_IDENTIFIER),
    'PackageVersion': text(*PACKAGE_VERSION),
    'ManifestVersion': text(*MANIFEST_VERSION),
}

VERSION = dict(COMMON, DefaultLocale=text(*LOCALE), ManifestType=word('version'))
VERSION_REQUIRED = ['PackageIdentifier', 'PackageVersion', 'DefaultLocale', 'ManifestType', 'ManifestVersion']

DEFAULT_LOCALE = dict(
    COMMON,
    PackageLocale=text(*LOCALE),
    Publisher=text(None, 2, 256),
    PublisherUrl=text(*URL),
    PublisherSupportUrl=text(*URL),
    PrivacyUrl=text(*URL),
    Author=text(None, 2, 256),
    PackageName=text(None, 2, 256),
    PackageUrl=text(*URL),
    License=text(None, 3, 512),
    LicenseUrl=text(*URL),
    Copyright=text(None, 3, 512),
    CopyrightUrl=text(*URL),
    ShortDescription=text(None, 3, 256),
    Description=text(None, 3, 10000),
    Moniker=text(*TAG),
    Tags=('list', (text(*TAG), 16)),
    ReleaseNotes=text(None, 1, 10000),
    ReleaseNotesUrl=text(*URL),
    PurchaseUrl=text(*URL),
    InstallationNotes=text(None, 1, 10000),
    ManifestType=word('defaultLocale'),
)
DEFAULT_LOCALE_REQUIRED = ['PackageIdentifier', 'PackageVersion', 'PackageLocale', 'Publisher', 'PackageName',
                           'License', 'ShortDescription', 'ManifestType', 'ManifestVersion']

INSTALLER_TYPES = ('msix', 'msi', 'appx', 'exe', 'zip', 'inno', 'nullsoft', 'wix', 'burn', 'portable')
NESTED_INSTALLER_TYPES = ('msix', 'msi', 'appx', 'exe', 'inno', 'nullsoft', 'wix', 'burn', 'portable')
NESTED_FILE = ('object', ({'RelativeFilePath': text(None, 1, 512), 'PortableCommandAlias': text(None, 1, 40)},
                          ['RelativeFilePath']))
# Fields an installer may carry on its own or, for every installer, at the manifest's root.
INSTALLER_SWITCHES = {
    'InstallerType': word(*INSTALLER_TYPES),
    'NestedInstallerType': word(*NESTED_INSTALLER_TYPES),
    'NestedInstallerFiles': ('list', (NESTED_FILE, 1024)),
    'MinimumOSVersion': text(*OS_VERSION),
    'Platform': ('list', (word('Windows.Desktop', 'Windows.Universal'), 2)),
    'Scope': word('user', 'machine'),
    'ArchiveBinariesDependOnPath': ('bool', None),
    'InstallerLocale': text(*LOCALE),
    'UpgradeBehavior': word('install', 'uninstallPrevious', 'deny'),
    'ReleaseDate': text(r'^\d{4}-\d{2}-\d{2}$', 10, 10),
    'Commands': ('list', (text(None, 1, 40), 16)),
}
INSTALLER = dict(INSTALLER_SWITCHES,
                 Architecture=word('x86', 'x64', 'arm', 'arm64', 'neutral'),
                 InstallerUrl=text(*URL),
                 InstallerSha256=text(*SHA256))
INSTALLER_MANIFEST = dict(COMMON, **INSTALLER_SWITCHES,
                          Installers=('list', (('object', (INSTALLER, ['Architecture', 'InstallerUrl',
                                                                        'InstallerSha256'])), 1024)),
                          ManifestType=word('installer'))
INSTALLER_REQUIRED = ['PackageIdentifier', 'PackageVersion', 'Installers', 'ManifestType', 'ManifestVersion']

problems = []


def check(value, shape, where):
    kind, rule = shape
    if kind == 'string':
        pattern, low, high = rule
        if not isinstance(value, str):
            problems.append(f'{where}: {value!r} is not a string')
            return
        if len(value) < low or (high is not None and len(value) > high):
            problems.append(f'{where}: {value!r} is not {low} to {high} characters long')
        if pattern is not None and not re.search(pattern, value):
            problems.append(f'{where}: {value!r} does not match {pattern}')
    elif kind == 'word':
        if value not in rule:
            problems.append(f'{where}: {value!r} is not one of {", ".join(rule)}')
    elif kind == 'bool':
        if not isinstance(value, bool):
            problems.append(f'{where}: {value!r} is not true or false')
    elif kind == 'list':
        element, most = rule
        if not isinstance(value, list) or not value:
            problems.append(f'{where}: not a list with at least one element')
            return
        if len(value) > most:
            problems.append(f'{where}: more than {most} elements')
        if any(value.count(v) > 1 for v in value if not isinstance(v, dict)):
            problems.append(f'{where}: an element stands twice')
        for i, v in enumerate(value):
            check(v, element, f'{where}[{i}]')
    elif kind == 'object':
        fields, required = rule
        if not isinstance(value, dict):
            problems.append(f'{where}: not a mapping')
            return
        for name in required:
            if name not in value:
                problems.append(f'{where}: required field {name} is missing')
        for name, v in value.items():
            if name not in fields:
                problems.append(f'{where}: {name} is not a field of the 1.6.0 schema here')
            else:
                check(v, fields[name], f'{where}.{name}')


def load(folder, suffix):
    names = [n for n in os.listdir(folder) if n.endswith(suffix)]
    if suffix == '.yaml':
        names = [n for n in names if n.count('.') == 2]  # Publisher.Package.yaml: the version manifest
    if len(names) != 1:
        problems.append(f'{folder}: expected one *{suffix} manifest, found {names}')
        return {}, None
    with open(os.path.join(folder, names[0]), encoding='utf-8') as f:
        return yaml.safe_load(f), names[0]


def main():
    if len(sys.argv) != 6:
        sys.exit('usage: winget_manifests.py MANIFEST-FOLDER ZIP VERSION PUBLISHER-URL DOWNLOAD-URL')
    folder, archive, version, publisher_url, download_url = sys.argv[1:]
    version_manifest, version_name = load(folder, '.yaml')
    locale_manifest, _ = load(folder, '.locale.en-US.yaml')
    installer_manifest, _ = load(folder, '.installer.yaml')
    check(version_manifest, ('object', (VERSION, VERSION_REQUIRED)), 'version')
    check(locale_manifest, ('object', (DEFAULT_LOCALE, DEFAULT_LOCALE_REQUIRED)), 'defaultLocale')
    check(installer_manifest, ('object', (INSTALLER_MANIFEST, INSTALLER_REQUIRED)), 'installer')

    manifests = (version_manifest, locale_manifest, installer_manifest)
    identifier = version_manifest.get('PackageIdentifier')
    for m in manifests:
        if m.get('PackageIdentifier') != identifier:
            problems.append(f'the manifests name different packages: {m.get("PackageIdentifier")} and {identifier}')
        if m.get('PackageVersion') != version:
            problems.append(f'PackageVersion {m.get("PackageVersion")!r} is not the program\'s version {version!r}')
        if m.get('ManifestVersion') != '1.6.0':
            problems.append(f'ManifestVersion {m.get("ManifestVersion")!r} is not 1.6.0')
    if version_name != f'{identifier}.yaml':
        problems.append(f'the version manifest is {version_name}, not {identifier}.yaml')
    if locale_manifest.get('PackageLocale') != version_manifest.get('DefaultLocale'):
        problems.append('the default locale manifest is not for the DefaultLocale')
    for field in ('PublisherUrl', 'PackageUrl'):
        if locale_manifest.get(field) != publisher_url:
            problems.append(f'{field} is {locale_manifest.get(field)!r}, not the given {publisher_url!r}')

    installers = installer_manifest.get('Installers') or [{}]
    if len(installers) != 1:
        problems.append(f'{len(installers)} installers, not one')
    installer = dict(installer_manifest, **installers[0])  # root fields hold for every installer
    with open(archive, 'rb') as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with zipfile.ZipFile(archive) as z:
        entries = set(z.namelist())
    expected = {
        'InstallerType': 'zip',
        'NestedInstallerType': 'portable',
        'Architecture': 'x64',
        'InstallerUrl': download_url,
        'ArchiveBinariesDependOnPath': True,
    }
    for field, value in expected.items():
        if installer.get(field) != value:
            problems.append(f'installer {field} is {installer.get(field)!r}, not {value!r}')
    if str(installer.get('InstallerSha256', '')).lower() != digest:
        problems.append(f'InstallerSha256 {installer.get("InstallerSha256")} is not the zip\'s SHA-256 {digest}')
    if installer.get('MinimumOSVersion') is None:
        problems.append('no MinimumOSVersion')
    files = {f.get('RelativeFilePath'): f.get('PortableCommandAlias') for f in installer.get('NestedInstallerFiles', [])
             if isinstance(f, dict)}
    if files != {'QelRuzideruz.exe': None, 'qel.exe': 'qel'}:
        problems.append(f'NestedInstallerFiles are {files}, not both executables with "qel" for qel.exe')
    for path in files:
        if path not in entries:
            problems.append(f'NestedInstallerFiles names {path}, which the zip does not hold')

    for p in problems:
        print(f'FAIL: {p}')
    if not problems:
        print(f'ok: the manifests of {identifier} {version} fit schema 1.6.0 and the zip ({digest})')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
